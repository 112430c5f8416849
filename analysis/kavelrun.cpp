// kavelrun: runs the analysis chain of a job from a shell.  Usage: kavelrun JOB [/M:n]
// Run in the job's folder (the data file JOB lies there). One progress line per program with its exit
// status; the chain stops at the first status of 2 or more, which is also kavelrun's exit status.
// A program of the chain that is not there is reported as missing; the chain goes on without it.
// A job that another run holds (kavelrun, Vek, a module started alone) is refused with LIB-11, status 2;
// one whose lock file can be neither created nor opened and locked, with LIB-17, status 2.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/ProcessManager.h"

int main(int argc, char** argv) {
  std::string job;
  bool named = false;  // an empty argument names a job too, and is refused by the job-name rule
  int memory = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a.rfind("/M:", 0) == 0 || a.rfind("/m:", 0) == 0) && a.size() > 3)
      memory = std::atoi(a.c_str() + 3);
    else if (!named)
      job = a, named = true;
  }
  if (!named) {
    std::fprintf(stderr, "usage: kavelrun JOB [/M:megabytes]\n");
    return 2;
  }
  CProcessManager pm;
  pm.SetFullPathName(job);
  // A name that breaks the job-name rule is refused here, before any program of the chain starts.
  if (!pm.m_JobName[0]) {
    std::fprintf(stderr, "kavelrun: %s\n", pm.JobNameRefusal().c_str());
    return 2;
  }
  // Memory from the node count of the SYSTEM segment when not given.
  if (memory > 0)
    pm.m_nMemory = memory;
  else
    pm.SetMemoryAccordNodes(DataFileNodeCount(pm.m_JobFolder, pm.m_JobName));
  std::printf("kavelrun: job %s in %s, programs from %s, /M:%d\n", pm.m_JobName, pm.m_JobFolder.c_str(),
              kavelPath.c_str(), pm.m_nMemory);
  std::fflush(stdout);
  std::vector<ChainStep> steps;
  int stop = 0, missing = 0;
  pm.RunChain(steps, [&](const ChainStep& s) {
    if (s.status == -2) {
      ++missing;
      std::printf("kavelrun: %-13s missing (not built), skipped\n", s.program.c_str());
    } else if (s.status == -3) {
      stop = 2;
      std::printf("kavelrun: %-13s could not be started\n", s.program.c_str());
    } else {
      if (s.status >= 2) stop = s.status;
      std::printf("kavelrun: %-13s exit status %d%s\n", s.program.c_str(), s.status,
                  s.status >= 2 ? " - chain stopped" : (s.status == 1 ? " (warning)" : ""));
    }
    std::fflush(stdout);
  });
  // Another run of the job holds its folder: refused before any program started.
  if (steps.empty() && !pm.ChainRefusal().empty()) {
    std::fprintf(stderr, "kavelrun: ## ERROR:%s\n", pm.ChainRefusal().c_str());
    return 2;
  }
  if (stop) return stop;
  std::printf("kavelrun: chain finished%s\n", missing ? ", with programs missing" : "");
  return 0;
}
