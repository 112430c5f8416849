#!/usr/bin/env python3
# dlgres: turns a dialog resource script (.rc) into a C++ source that defines the same
# `const DlgTemplate` objects (platform/ui/afxwin.h) the dialogs are created from.
#
#   dlgres.py <script.rc> <out.cpp>
#
# The script is UTF-8 text like our sources; its strings are copied into C++ literals unchanged,
# so the GBK execution charset of the target converts them exactly as it converts any literal.
# Layout is free-form, as in the resource compiler's scripts: line breaks only end comments and
# #include lines. Grammar:
#
#   script   := { include | dialog }
#   include  := '#include' ( "file" | <file> )         copied to the output (the headers that
#                                                      declare the control ids)
#   dialog   := NAME 'DIALOG' INT ',' INT             the template's C++ name, width, height
#               'CAPTION' STRING
#               'BEGIN' { control } 'END'
#   control  := KIND STRING ',' ID ',' INT ',' INT ',' INT ',' INT      text, id, x, y, cx, cy
#               [ ',' 'WS_GROUP' ]                     first of a radio group or tab group
#               [ ',' 'ITEMS' STRING { ',' STRING } ]  initial entries of a drop-down list
#   KIND     := LTEXT | PUSHBUTTON | CHECKBOX | RADIOBUTTON | GROUPBOX | EDITTEXT | COMBOBOX
#             | FRAME3D | DRAWN | CONTROL | FRAME | VIEW | CHILDDIALOG
#   ID       := INT | IDC_STATIC | NAME [ ('+' | '-') INT ]     IDC_STATIC is 0xFFFF (nobody
#                                                      addresses the control); NAME is a C++ constant
#   STRING   := '"' chars '"' { '"' chars '"' }        C escapes; adjacent strings are joined
#   INT      := [ '-' ] digits | '0x' hexdigits
#   NAME     := C++ identifier, '::' allowed
#   comment  := '//' to the end of the line
#
# All units are dialog units. A fault in the script (unknown keyword, bad number, missing END)
# stops the build with the script's file:line and what was expected.
import re
import sys

KINDS = {
    "LTEXT": "Static",
    "PUSHBUTTON": "Button",
    "CHECKBOX": "CheckBox",
    "RADIOBUTTON": "Radio",
    "GROUPBOX": "GroupBox",
    "EDITTEXT": "Edit",
    "COMBOBOX": "ComboList",
    "FRAME3D": "Frame3D",
    "DRAWN": "Drawn",
    "CONTROL": "Generic",
    "FRAME": "Frame",
    "VIEW": "View",
    "CHILDDIALOG": "Dialog",
}

TOKEN = re.compile(
    r'(?P<ws>[ \t\r]+)|(?P<nl>\n)|(?P<comment>//[^\n]*)|(?P<include>\#include[ \t]*("[^"\n]*"|<[^>\n]*>))'
    r'|(?P<string>"(?:[^"\\\n]|\\.)*")|(?P<number>-?(?:0[xX][0-9A-Fa-f]+|[0-9]+))(?![\w])'
    r'|(?P<badnumber>-?[0-9]\w*)|(?P<name>[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)|(?P<punct>[,+-])')
ESCAPE = re.compile(r'\\(?:[ntr0"\\\'?]|x[0-9A-Fa-f]+|[0-7]{1,3})')


class ScriptError(Exception):
    pass


class Tokens:
    def __init__(self, path, text):
        self.path = path
        self.items = []  # (kind, text, line)
        line, pos = 1, 0
        while pos < len(text):
            m = TOKEN.match(text, pos)
            if not m:
                raise ScriptError(f"{path}:{line}: error: unexpected character {text[pos]!r}")
            kind = m.lastgroup
            if kind == "nl":
                line += 1
            elif kind == "badnumber":
                raise ScriptError(f"{path}:{line}: error: bad number {m.group()!r}")
            elif kind == "string":
                body = m.group()[1:-1]
                if ESCAPE.sub("", body).find("\\") >= 0:
                    raise ScriptError(f"{path}:{line}: error: unknown escape in string {m.group()}")
                self.items.append(("string", m.group(), line))
            elif kind in ("include", "number", "name", "punct"):
                self.items.append((kind, m.group(), line))
            pos = m.end()
        self.pos = 0
        self.last_line = line

    def peek(self):
        return self.items[self.pos] if self.pos < len(self.items) else ("eof", "", self.last_line)

    def take(self):
        t = self.peek()
        self.pos += 1
        return t

    def fail(self, what, tok=None):
        tok = tok or self.peek()
        found = "end of file" if tok[0] == "eof" else repr(tok[1])
        raise ScriptError(f"{self.path}:{tok[2]}: error: expected {what}, found {found}")

    def expect(self, kind, what, value=None):
        t = self.peek()
        if t[0] != kind or (value is not None and t[1] != value):
            self.fail(what)
        return self.take()

    def comma(self):
        self.expect("punct", "','", ",")

    def integer(self, what):
        t = self.peek()
        if t[0] != "number":
            self.fail(f"a number ({what})")
        self.take()
        return t[1]

    def string(self):
        parts = [self.expect("string", "a string in double quotes")[1]]
        while self.peek()[0] == "string":
            parts.append(self.take()[1])
        return " ".join(parts)

    def ident(self):
        t = self.peek()
        if t[0] == "number":
            return self.take()[1]
        if t[0] != "name":
            self.fail("a control id (number, IDC_STATIC or constant name)")
        self.take()
        if t[1] == "IDC_STATIC":
            return "0xFFFF"
        expr = t[1]
        if self.peek()[0] == "punct" and self.peek()[1] in "+-":
            sign = self.take()[1]
            expr += f" {sign} " + self.integer("id offset")
        return expr


def parse(path, text):
    toks = Tokens(path, text)
    includes, dialogs, names = [], [], set()
    while toks.peek()[0] != "eof":
        t = toks.peek()
        if t[0] == "include":
            includes.append(toks.take()[1])
            continue
        if t[0] != "name":
            toks.fail("a dialog name or #include")
        name = toks.take()[1]
        if name in names:
            raise ScriptError(f"{path}:{t[2]}: error: dialog {name} defined twice")
        names.add(name)
        toks.expect("name", "DIALOG", "DIALOG")
        cx = toks.integer("dialog width")
        toks.comma()
        cy = toks.integer("dialog height")
        toks.expect("name", "CAPTION", "CAPTION")
        caption = toks.string()
        toks.expect("name", "BEGIN", "BEGIN")
        controls = []
        while True:
            k = toks.peek()
            if k[0] == "name" and k[1] == "END":
                toks.take()
                break
            if k[0] == "eof":
                toks.fail(f"END of dialog {name}")
            if k[0] != "name" or k[1] not in KINDS:
                toks.fail("a control keyword (" + ", ".join(KINDS) + ") or END")
            toks.take()
            text = toks.string()
            toks.comma()
            cid = toks.ident()
            rect = []
            for what in ("x", "y", "width", "height"):
                toks.comma()
                rect.append(toks.integer(what))
            group, items = False, []
            while toks.peek()[0] == "punct" and toks.peek()[1] == ",":
                toks.take()
                opt = toks.peek()
                if opt[0] == "name" and opt[1] == "WS_GROUP" and not group and not items:
                    toks.take()
                    group = True
                elif opt[0] == "name" and opt[1] == "ITEMS" and not items:
                    toks.take()
                    items.append(toks.string())
                    while toks.peek()[0] == "punct" and toks.peek()[1] == "," and toks.items[toks.pos + 1][0] == "string":
                        toks.take()
                        items.append(toks.string())
                else:
                    toks.fail("WS_GROUP or ITEMS")
            controls.append((KINDS[k[1]], text, cid, rect, group, items))
        dialogs.append((name, caption, cx, cy, controls))
    return includes, dialogs


def emit(src, includes, dialogs):
    out = [f"// Generated from {src} by cmake/dlgres.py: edit the script, not this file.",
           '#include "ui/afxwin.h"']
    out += includes
    out.append("")
    for name, caption, cx, cy, controls in dialogs:
        if "::" not in name:
            out.append(f"extern const DlgTemplate {name};")
        out.append(f"const DlgTemplate {name} = {{{caption}, {cx}, {cy}, {{")
        for kind, text, cid, rect, group, items in controls:
            entries = "{" + ", ".join(items) + "}"
            out.append(f"  {{WndKind::{kind}, static_cast<UINT>({cid}), {text}, {', '.join(rect)}, "
                       f"{'true' if group else 'false'}, {entries}}},")
        out.append("}};")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: dlgres.py <script.rc> <out.cpp>")
    src, dst = sys.argv[1], sys.argv[2]
    try:
        with open(src, encoding="utf-8") as f:
            text = f.read()
        includes, dialogs = parse(src, text)
    except UnicodeDecodeError as e:
        sys.exit(f"{src}:1: error: the script is not UTF-8 text ({e.reason})")
    except ScriptError as e:
        sys.exit(str(e))
    code = emit(src, includes, dialogs)
    try:
        with open(dst, encoding="utf-8") as f:
            if f.read() == code:
                return  # unchanged: keep the time stamp, nothing recompiles
    except OSError:
        pass
    with open(dst, "w", encoding="utf-8") as f:
        f.write(code)


if __name__ == "__main__":
    main()
