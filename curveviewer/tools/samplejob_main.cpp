// tracel-samplejob DIR [NAME [NODES [STEPS]]]: writes a closed-form time-history job into DIR,
// which is made (with its parents) when it does not exist.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include "tools/SampleJob.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: tracel-samplejob DIR [NAME [NODES [STEPS]]]\n");
    return 2;
  }
  SampleJobSpec s;
  std::string name = argc > 2 ? argv[2] : "SAMPLE";
  if (argc > 3) s.nodes = atoi(argv[3]);
  if (argc > 4) s.steps = atoi(argv[4]);
  if (s.nodes < 2 || s.steps < 2) {
    fprintf(stderr, "tracel-samplejob: at least 2 nodes and 2 steps\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (ec) {
    fprintf(stderr, "tracel-samplejob: cannot make the folder %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  if (!WriteSampleJob(argv[1], name, s)) {
    fprintf(stderr, "tracel-samplejob: cannot write the job files in %s\n", argv[1]);
    return 1;
  }
  printf("%s/%s.SYS\n", argv[1], name.c_str());
  return 0;
}
