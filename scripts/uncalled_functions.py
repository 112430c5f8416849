#!/usr/bin/env python3
# uncalled_functions: lists every function that a header of the window programs or the platform
# layer declares and that no source of the programs calls, and fails unless each one is in
# scripts/uncalled-functions.txt with the reason it stays. A unit test that calls a function keeps
# it alive for the test runs only: the programs a user starts never reach it, and the wiring tests,
# which act through the menus, cannot see a function that no command calls.
#
# The check works on names, not on types. Every header under preprocessor/, postprocessor/,
# curveviewer/ and platform/ is read for the functions it declares (free functions and members;
# constructors, destructors and operators are left out, and so are overrides of a base outside the
# repository, such as the toolkit's event handlers, which the toolkit calls). Then every source of
# the repository outside the test folders is read for the uses of those names: an occurrence of
# the name that is not one of the name's own declarations or definitions, nor inside the body of a
# function of that name (recursion), counts as a call. So does a pointer to it (&CFoo::OnBar), a
# message-map entry (ON_COMMAND(id, OnBar)) and a macro body naming it (ON_WM_PAINT() names
# OnPaint). A virtual is called through its base, and the base's call site names it. A name used
# anywhere counts as used, except that the three programs never call into each other (a function
# of the post-processor is not called by the pre-processor's function of the same name); so the
# check errs towards "called": what it lists is uncalled (short of a name the preprocessor builds
# by pasting), while a function that shares its name with a called one passes unseen. Sources in
# test, benchmark and fuzz folders, and files named test* or *_test*, are neither read for
# declarations nor for calls. The whole tree takes about two seconds.
#
# Usage: python3 scripts/uncalled_functions.py [--all] [--self-test] [ROOT]
#   --all        also lists the functions the file allows
#   --self-test  runs the check on a small built-in tree and exits
# The allowance file holds one name a line, then its reason ("Prefix*" covers every name that
# starts so); '#' starts a comment line. An entry whose name is called now, or declared nowhere,
# fails the check too, so the list holds only what still needs it.
import bisect
import os
import re
import sys
import tempfile

SCOPE_DIRS = ("preprocessor", "postprocessor", "curveviewer", "platform")
SOURCE_EXT = (".cpp", ".h", ".inc", ".hpp", ".cc")
PROGRAMS = ("preprocessor", "postprocessor", "curveviewer")
ALLOW_FILE = os.path.join("scripts", "uncalled-functions.txt")
# Folders whose sources the programs never compile: tests, their helpers and fixtures, benchmarks
# and fuzz targets.
NON_PROGRAM_DIRS = {"tests", "testing", "testmodule", "bench", "fuzz", "build", ".git"}
# Names the language calls without naming them (a range-for calls begin and end).
IMPLICIT = {"begin", "end", "main"}

KEYWORDS = set(
    """alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class const
    consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default
    delete do double dynamic_cast else enum explicit export extern false float for friend goto if
    inline int long mutable namespace new noexcept not nullptr operator or private protected public
    register reinterpret_cast requires return short signed sizeof static static_assert static_cast
    struct switch template this thread_local throw true try typedef typeid typename union unsigned
    using virtual void volatile wchar_t while __attribute__ __declspec""".split()
)
# Words that may stand between a declaration's parameter list and its end.
TRAILERS = {"const", "noexcept", "override", "final", "volatile", "throw", "mutable", "&", "&&"}
MACRO_NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")

# Comments, string and character literals (raw strings included), and numbers, which may hold a
# digit separator that would otherwise open a character literal.
LEXICAL = re.compile(
    r"""//[^\n]*|/\*.*?\*/|R"([^()\\\s]{0,16})\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\b[0-9][\w'.]*|'(?:\\.|[^'\\\n])*'""",
    re.S,
)
TOKEN = re.compile(r"[A-Za-z_]\w*|[0-9][\w'.]*|::|->|\S")


def is_program_source(rel):
    parts = rel.split("/")
    if any(p in NON_PROGRAM_DIRS for p in parts[:-1]):
        return False
    base = parts[-1]
    return not (base.startswith("test") or "_test" in base or "_fuzz" in base)


def area(rel):
    """The window program a source belongs to, or None for the code every program may link (the
    platform, the libraries). A program's code never calls into another program's."""
    top = rel.split("/")[0]
    return top if top in PROGRAMS else None


def strip_lexical(text):
    """Blanks comments, literals and numbers out, keeping the line breaks; a literal or a number
    becomes one placeholder character, which no name can match."""

    def repl(m):
        s = m.group(0)
        if s.startswith("/"):
            return " " + "\n" * s.count("\n")
        return "0" + "\n" * s.count("\n")

    return LEXICAL.sub(repl, text)


def split_directives(text):
    """Returns (code, macros): the code with every preprocessor line blanked, and the bodies of the
    #define lines, whose names count as uses. Lines under #if 0 are blanked from both."""
    lines = text.split("\n")
    code, macros = [], []
    dead = 0  # nesting depth inside an #if 0
    i = 0
    while i < len(lines):
        line = lines[i]
        stripped = line.lstrip()
        if stripped.startswith("#"):
            n = 1
            while lines[i + n - 1].endswith("\\") and i + n < len(lines):
                n += 1
            directive = " ".join(lines[i : i + n]).replace("\\", " ")
            words = directive.lstrip()[1:].split()
            word = words[0] if words else ""
            if dead:
                if word.startswith("if"):
                    dead += 1
                elif word == "endif" or (dead == 1 and word in ("else", "elif")):
                    dead -= 1
            elif word == "if" and len(words) > 1 and words[1] == "0":
                dead = 1
            elif word == "define":
                macros.append(directive)
            code.extend([""] * n)
            i += n
            continue
        code.append("" if dead else line)
        i += 1
    return "\n".join(code), "\n".join(macros)


def match_close(toks, i, open_, close):
    """Index of the token closing the bracket at toks[i]."""
    depth = 0
    for j in range(i, len(toks)):
        t = toks[j]
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return j
    return len(toks) - 1


class Declaration:
    __slots__ = ("name", "owner", "path", "line", "override")

    def __init__(self, name, owner, path, line, override):
        self.name, self.owner, self.path, self.line, self.override = name, owner, path, line, override


def declarator(toks, stmt, scope_class):
    """The function a statement declares or defines at namespace or class scope: (index of its name
    in toks, owner, override, constructor-like) or None. stmt is the list of the statement's token
    indices at bracket depth 0 (with the parenthesised groups' openers)."""
    if not stmt:
        return None
    words = [toks[i] for i in stmt]
    first = 0
    while first < len(words) and words[first] in ("public", "private", "protected", "signals", "slots", ":"):
        first += 1
    if first >= len(words) or words[first] in ("using", "typedef", "static_assert", "namespace", "enum"):
        return None
    if words[first] == "friend" and first + 1 < len(words) and words[first + 1] in ("class", "struct"):
        return None
    angle = 0
    for k in range(first, len(words)):
        w = words[k]
        if w == "<":
            angle += 1
        elif w == ">":
            angle = max(0, angle - 1)
        elif angle:
            continue
        elif w in ("=", "operator"):
            return None
        elif w == "(":
            prev = words[k - 1] if k > first else ""
            if prev in ("decltype", "alignas", "__attribute__", "__declspec", "noexcept", "throw"):
                continue  # its group was consumed as one; the declarator comes later
            if not re.match(r"^[A-Za-z_]\w*$", prev) or prev in KEYWORDS:
                return None
            idx = stmt[k - 1]
            before = words[k - 2] if k - 2 >= first else ""
            if before == "~":
                return None
            owner = scope_class
            if before == "::" and k - 3 >= first:
                owner = words[k - 3]
            ctor = prev == owner
            # Direct initialisation of a variable (CFoo g_foo(1, 2);) reads as a call: a literal or an
            # operator first in the group says so.
            inner = toks[stmt[k] + 1] if stmt[k] + 1 < len(toks) else ")"
            if inner == "0" or inner in ("&&", "-", "!", "{"):
                ctor = True
            rest = words[k + 1 :]
            override = "override" in rest or "final" in rest
            if "=" in rest:
                after = rest[rest.index("=") + 1 : rest.index("=") + 2]
                if after and after[0] in ("delete", "default"):
                    ctor = True
            return idx, owner, override, ctor
    return None


def scan(rel, text, decls, uses):
    """Parses one source: appends its function declarations to decls and counts the uses of every
    name in uses (name -> count)."""
    code, macros = split_directives(strip_lexical(text))
    for name in TOKEN.findall(macros):
        uses[name] = uses.get(name, 0) + 1
    toks, offs = [], []
    for m in TOKEN.finditer(code):
        toks.append(m.group(0))
        offs.append(m.start())
    newlines = [m.start() for m in re.finditer("\n", code)]
    sites = set()  # token indices of declarator names: not uses
    recursion = []  # (first, last, name): a function's body, where its own name is no use
    # Scopes: ("ns", None) for a file or namespace, ("class", name) for a class body.
    stack = [("ns", None)]
    stmt = []
    i = 0
    n = len(toks)

    def finish(stmt_, body=None):
        d = declarator(toks, stmt_, stack[-1][1])
        if d is None:
            return
        idx, owner, override, ctor = d
        sites.add(idx)
        if body is not None:
            recursion.append((body[0], body[1], toks[idx]))
        if not ctor:
            line = bisect.bisect_right(newlines, offs[idx]) + 1
            decls.append(Declaration(toks[idx], owner, rel, line, override))

    while i < n:
        t = toks[i]
        if t == "}":
            if len(stack) > 1:
                kind, _ = stack.pop()
                # A class body goes on with its declarators (struct {...} x;); a namespace ends.
                stmt = [] if kind == "ns" else stmt
            i += 1
            continue
        if t == ";":
            finish(stmt)
            stmt = []
            i += 1
            continue
        if t == ":" and stmt and toks[stmt[-1]] in ("public", "private", "protected", "slots", "signals"):
            stmt = []
            i += 1
            continue
        if t in ("(", "["):
            close = match_close(toks, i, t, ")" if t == "(" else "]")
            # A macro invoked at the start of a statement (message-map entries, DECLARE_...) ends there.
            if t == "(" and len(stmt) == 1 and MACRO_NAME.match(toks[stmt[0]]) and toks[stmt[0]] not in KEYWORDS:
                stmt = []
                i = close + 1
                continue
            stmt.append(i)
            i = close + 1
            continue
        if t == "{":
            close = match_close(toks, i, "{", "}")
            words = [toks[k] for k in stmt]
            head = words
            while head and head[0] in ("public", "private", "protected", ":", "template"):
                head = head[1:]
            if "template" in words and words[0] == "template":
                # template <...> class X {: skip the parameter list.
                depth = 0
                for k, w in enumerate(words):
                    if w == "<":
                        depth += 1
                    elif w == ">":
                        depth -= 1
                        if depth == 0:
                            head = words[k + 1 :]
                            break
            has_group = "(" in words
            if head and head[0] in ("class", "struct", "union") and not has_group:
                name = None
                for w in head[1:]:
                    if w in (":", "final"):
                        break
                    if re.match(r"^[A-Za-z_]\w*$", w) and not MACRO_NAME.match(w):
                        name = w
                stack.append(("class", name))
                i += 1
                continue
            if head and (head[0] in ("namespace", "inline") and "namespace" in head[:2] or head[0] == "extern"):
                stack.append(("ns", None))
                stmt = []
                i += 1
                continue
            params = words.index("(") if has_group else 0
            if has_group and ("operator" in words[:params] or "=" not in words[:params]) and head and head[0] != "enum":
                prev = toks[i - 1]
                colon = ":" in words[params:]  # a constructor's initialiser list
                if colon and re.match(r"^[A-Za-z_]\w*$|^>$", prev) and prev not in TRAILERS:
                    stmt.append(i)  # a member initialised with braces; the body comes later
                    i = close + 1
                    continue
                finish(stmt, (i, close))
                stmt = []
                i = close + 1
                continue
            # An initialiser or an enum's body.
            i = close + 1
            continue
        stmt.append(i)
        i += 1

    using_stmt = set()
    # Names in using-declarations re-export, they call nothing.
    for k in range(len(toks) - 1):
        if toks[k] == "using" and k + 1 < n:
            j = k + 1
            while j < n and toks[j] != ";":
                using_stmt.add(j)
                j += 1
    own = {}
    for first, last, name in recursion:
        own.setdefault(name, []).append((first, last))
    for k, t in enumerate(toks):
        if k in sites or k in using_stmt:
            continue
        c = t[0]
        if not (c.isalpha() or c == "_"):
            continue
        if t in own and any(first < k < last for first, last in own[t]):
            continue
        uses[t] = uses.get(t, 0) + 1


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
        dirnames[:] = sorted(d for d in dirnames if not d.startswith(".") and not d.startswith("build"))
        for f in sorted(filenames):
            if f.endswith(SOURCE_EXT):
                rel = f if rel_dir == "." else rel_dir + "/" + f
                yield os.path.join(dirpath, f), rel


def uncalled(root):
    """(uncalled, declared): name -> its declarations, for the names no program source uses, and
    the set of every name the scoped headers declare."""
    decls, uses = [], {}
    for path, rel in sources(root):
        if not is_program_source(rel):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        scan(rel, text, decls, uses.setdefault(area(rel), {}))
    shared = uses.get(None, {})
    # An override whose name nothing here declares otherwise overrides the toolkit's or the
    # library's base, which calls it.
    bases = {d.name for d in decls if not d.override}
    found = {}
    declared = set()
    for d in decls:
        if not (d.path.endswith((".h", ".hpp")) and d.path.split("/")[0] in SCOPE_DIRS):
            continue
        if d.override and d.name not in bases:
            continue
        declared.add(d.name)
        home = area(d.path)
        called = shared.get(d.name, 0) + (uses.get(home, {}).get(d.name, 0) if home else 0)
        if home is None:
            called += sum(u.get(d.name, 0) for a, u in uses.items() if a is not None)
        if called == 0 and d.name not in IMPLICIT:
            found.setdefault(d.name, []).append(d)
    return found, declared


def read_allowed(path):
    allowed, problems = {}, []
    if not os.path.exists(path):
        return allowed, problems
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, reason = line.partition(" ")
            if not reason.strip():
                problems.append(f"{path}:{number}: '{name}' has no reason")
            if name in allowed:
                problems.append(f"{path}:{number}: '{name}' is listed twice")
            allowed[name] = reason.strip()
    return allowed, problems


def allowance(name, allowed):
    """The entry of the list that allows a name: the name itself, else a "Prefix*" entry."""
    if name in allowed:
        return name
    for entry in allowed:
        if entry.endswith("*") and name.startswith(entry[:-1]):
            return entry
    return None


def check(root, show_all=False, out=sys.stdout):
    found, declared = uncalled(root)
    allowed, problems = read_allowed(os.path.join(root, ALLOW_FILE))
    used = {}
    missing = []
    for name in sorted(found):
        entry = allowance(name, allowed)
        if entry is None:
            missing.append(name)
        else:
            used[entry] = used.get(entry, 0) + 1
    patterns = [e for e in allowed if e.endswith("*")]
    stale_called = sorted(n for n in allowed if n in declared and n not in found)
    stale_gone = sorted(n for n in allowed if n not in declared and n not in patterns)
    stale_gone += sorted(e for e in patterns if not used.get(e))
    for name in missing:
        where = ", ".join(f"{d.path}:{d.line}" + (f" ({d.owner})" if d.owner else "") for d in found[name][:3])
        print(f"uncalled: {name}  declared at {where}", file=out)
    if show_all:
        for name in sorted(n for n in found if n not in missing):
            print(f"allowed:  {name}  {allowed[allowance(name, allowed)]}", file=out)
    for name in stale_called:
        print(f"{ALLOW_FILE}: '{name}' is called now: drop its line", file=out)
    for name in stale_gone:
        print(f"{ALLOW_FILE}: '{name}' names no uncalled function of {', '.join(SCOPE_DIRS)}: drop its line", file=out)
    for p in problems:
        print(p, file=out)
    bad = len(missing) + len(stale_called) + len(stale_gone) + len(problems)
    pending = sum(1 for n in found if "# needs wiring" in allowed.get(allowance(n, allowed) or "", ""))
    print(
        f"uncalled-functions: {len(found)} declared functions no program source calls, "
        f"{len(found) - len(missing)} of them allowed ({pending} waiting to be wired); {bad} problems",
        file=out,
    )
    return 1 if bad else 0


SELF_TEST = {
    "platform/ui/wnd.h": """
class CWnd {
 public:
  virtual void OnPaint();          // called below
  virtual void OnIdleHook();       // never called: reported
  void Used() const;
  void Unused(int a = Helper(1));  // Helper is used by the default argument
  static int Helper(int);
  CWnd();
  ~CWnd();
  bool operator==(const CWnd&) const;
  DECLARE_MESSAGE_MAP()
};
#define ON_WM_PAINT() { &CWnd::OnPaint }
void FreeUnused();
template <class T> T OnlyRecursive(T x) { return x ? OnlyRecursive(x - 1) : x; }
""",
    "platform/ui/wnd.cpp": """
#include "ui/wnd.h"
void CWnd::Used() const {}
void CWnd::Unused(int) { /* Listed() in a comment is no call */ const char* s = "FreeUnused()"; }
void FreeUnused() {}
""",
    "preprocessor/view/View.h": """
#include "ui/wnd.h"
class CView : public CWnd {
 public:
  void OnPaint() override;
  void paintEvent(void* e) override;  // a toolkit base: not listed
  afx_msg void OnCommandA();
  afx_msg void OnCommandB();
  void Listed();
  void CalledByTestOnly();
  void Stale();
  CView() : m_a{1}, m_b(2) {}
  int m_a, m_b;
};
""",
    "preprocessor/view/View.cpp": """
BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
ON_COMMAND(100, OnCommandA)
END_MESSAGE_MAP()
void CView::OnCommandB() {}
void Run(CWnd* w) { w->Used(); auto p = &CView::Stale; }
#if 0
void Dead(CView* v) { v->OnCommandB(); }
#endif
""",
    "preprocessor/view/tests/View_test.cpp": """
void T(CView* v) { v->CalledByTestOnly(); v->OnCommandB(); }
""",
    "scripts/uncalled-functions.txt": """
# name reason
Listed kept for a later command
Stale no longer needed
Gone declared nowhere
Free* the free ones
Nothing* matches nothing
""",
}


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for rel, text in SELF_TEST.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write(text)
        found, _ = uncalled(root)
        want = {"OnIdleHook", "Unused", "FreeUnused", "OnlyRecursive", "OnCommandB", "Listed", "CalledByTestOnly"}
        ok = set(found) == want

        class Out(list):
            def write(self, s):
                self.append(s)

        out = Out()
        rc = check(root, out=out)
        text = "".join(out)
        expect = [
            "uncalled: CalledByTestOnly",
            "'Stale' is called now",
            "'Gone' names no uncalled function",
            "'Nothing*' names no uncalled function",
        ]
        ok = ok and rc == 1 and all(e in text for e in expect) and "uncalled: Listed" not in text and "uncalled: FreeUnused" not in text
        if not ok:
            print(f"uncalled-functions self-test failed: found {sorted(found)}, want {sorted(want)}")
            print(text)
            return 1
        print("uncalled-functions: self-test passed")
        return 0


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if "--self-test" in argv:
        return self_test()
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    return check(os.path.abspath(root), show_all="--all" in argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
