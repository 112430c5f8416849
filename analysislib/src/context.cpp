// analysislib/context: the run context, test scopes, arguments and the job name field.
#include "analysislib/src/context.h"

#include <analysislib/job_files.h>
#include <analysislib/module_main.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

namespace alib {

namespace {
RunContext*& current() {
  static RunContext* c = nullptr;
  return c;
}
}  // namespace

WorkArray::~WorkArray() { release(); }

void WorkArray::release() {
#if defined(__linux__)
  if (mapped_ > 0)
    munmap(block_, mapped_);
  else
#endif
    std::free(block_);
  block_ = nullptr;
  mapped_ = 0;
  words = nullptr;
  n = 0;
}

void WorkArray::reset(int64_t count) {
  release();
  if (count <= 0) return;
  const size_t bytes = static_cast<size_t>(count) * 4;
#if defined(__linux__)
  // A large array is mapped afresh (the system's zeros) on a 2 MB boundary and offered for
  // transparent huge pages: on a virtual machine a page fault is dear, and a mode analysis that
  // faults its factor in 4 KB at a time spends a tenth of its time there, where 2 MB pages fault
  // 512 times less often. The advice may go unheeded; the array works either way.
  constexpr size_t kHuge = size_t(2) << 20;
  if (bytes >= 2 * kHuge) {
    const size_t size = bytes + kHuge;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    block_ = p;
    mapped_ = size;
    const auto at = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~std::uintptr_t{kHuge - 1};
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(at), (bytes + kHuge - 1) / kHuge * kHuge, MADV_HUGEPAGE);
#endif
    words = reinterpret_cast<int32_t*>(at);
    n = count;
    return;
  }
#endif
  // calloc hands out zeroed memory without writing it when the block comes straight from the system;
  // 64 spare bytes let the words start on a 64-byte boundary.
  block_ = std::calloc(bytes + 64, 1);
  if (!block_) throw std::bad_alloc();
  const auto at = (reinterpret_cast<std::uintptr_t>(block_) + 63) & ~std::uintptr_t{63};
  words = reinterpret_cast<int32_t*>(at);
  n = count;
}

RunContext::RunContext() {
  job.name.fill(' ');
  for (auto& w : job.group_words) w.fill(' ');
}

RunContext::~RunContext() {
  // A stream still open must be closed while its buffer lives.
  for (auto& entry : units)
    if (entry.second.fp) std::fclose(entry.second.fp);
}

RunContext& ctx() {
  if (!current()) current() = new RunContext();  // the process's own run; lives until exit
  return *current();
}

RunContext& run_context() { return ctx(); }

RunScope::RunScope() : previous_(current()), own_(new RunContext()) { current() = own_; }

RunScope::~RunScope() {
  close_all_units();
  current() = previous_;
  delete own_;
}

void set_arguments(int argc, const char* const* argv) {
  ctx().args.clear();
  for (int i = 1; i < argc; ++i) ctx().args.emplace_back(argv[i] ? argv[i] : "");
}

std::string pad(std::string_view s, size_t w) {
  std::string r(s.substr(0, w));
  r.resize(w, ' ');
  return r;
}

void set_job_name(std::string_view name, char drive) {
  std::string n = upper_case(name.substr(0, 10));
  auto& f = ctx().job.name;
  f.fill(' ');
  for (size_t i = 0; i < n.size(); ++i) f[i] = n[i];
  f[10] = static_cast<char>(n.size() + 2);
  f[11] = drive;
}

int job_name_length() {
  int l = static_cast<unsigned char>(ctx().job.name[10]) - 2;
  if (l < 0) l = 0;
  if (l > 10) l = 10;
  return l;
}

std::string job_name() { return std::string(ctx().job.name.data(), static_cast<size_t>(job_name_length())); }

void local_date_time(std::string& date, std::string& time) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char b[32];
  std::snprintf(b, sizeof b, "%02d-%02d-%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
  date = b;
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  time = b;
}

int language() { return ctx().language; }
void set_language(int flag) { ctx().language = flag; }

int run_threads() {
  if (const char* env = std::getenv("KAVEL_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && n > 0) return static_cast<int>(n < 1024 ? n : 1024);
  }
  // The cores this process may run on: a run confined to some of the machine's cores (a batch
  // queue's slot, a container) gains nothing from more threads than those and loses to their
  // contention.
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return n;
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace alib
