// Shared body of the project-reader fuzz targets: the scratch folder, the seed files and the
// read / write-again / read-again check every target runs on one input.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/interaction.h"
#include "model/modeltables.h"
#include "model/projectfile.h"
#include "model/settings.h"
#include "model/tables.h"
#include "model/vekstore.h"

// The folder named by KAVEL_FUZZ_WRITE_SEEDS, made absolute and created; empty when the
// variable is unset. Taken before the target moves into its scratch folder, so that a relative
// name still means a folder beside the caller.
inline std::string FuzzSeedDir() {
  const char* seeds = std::getenv("KAVEL_FUZZ_WRITE_SEEDS");
  if (!seeds) return {};
  std::filesystem::path dir = std::filesystem::absolute(seeds);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline void WriteFuzzSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& b) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (!out) __builtin_trap();
}

// The reader deletes autosave copies of the job in the current folder: work in a fresh scratch
// folder (in memory where /dev/shm exists). `prefix` tells the targets' folders apart.
inline void EnterFuzzScratchDir(const char* prefix) {
  namespace fs = std::filesystem;
  std::string tmpl =
      (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) + "/" + prefix + "XXXXXX";
  if (!mkdtemp(tmpl.data()) || chdir(tmpl.c_str()) != 0) __builtin_trap();
}

// One input: the reader accepts or refuses it. A refused body must leave nothing behind
// (`leftOver()` false: no job name, no records of the kinds under test); an accepted file is
// written again, read again and written once more to the same bytes. The store is emptied
// afterwards for the next input.
template <class LeftOver>
int FuzzProjectImage(const uint8_t* data, size_t size, LeftOver&& leftOver) {
  LoadOutcome out = ReadProjectImage(data, size);
  if (out == LoadOutcome::BodyFailed && leftOver()) __builtin_trap();
  if (out == LoadOutcome::Loaded) {
    std::vector<uint8_t> again = BuildProjectImage();
    if (ReadProjectImage(again.data(), again.size()) != LoadOutcome::Loaded) __builtin_trap();
    if (BuildProjectImage() != again) __builtin_trap();
  }
  ScriptedUI().Clear();
  ClearModel(Model());
  SetDefaultSettings(Model());
  return 0;
}

// The start of an element kind's target: its scratch folder; with KAVEL_FUZZ_WRITE_SEEDS set,
// the one seed file `name` holding the project image seed() builds is written there instead and
// the program ends.
template <class Seed>
void StartProjectFuzzTarget(const char* prefix, const char* name, Seed&& seed) {
  const std::string seeds = FuzzSeedDir();
  EnterFuzzScratchDir(prefix);
  if (seeds.empty()) return;
  WriteFuzzSeed(seeds, name, seed());
  std::exit(0);
}

// The start of a seed model: an empty store with default settings, the job "SEED" and one
// default material, which is the current one.
inline void StartSeedModel() {
  ClearModel(Model());
  SetDefaultSettings(Model());
  std::snprintf(Model().project.jobName, sizeof Model().project.jobName, "SEED");
  Model().materials.Add(MaterialRecord());
  Model().currentProperty.material = 1;
}

// The two libFuzzer entry points of an element kind's target: install() plugs its kinds in,
// the start is StartProjectFuzzTarget's, and each input goes through FuzzProjectImage.
#define KAVEL_PROJECT_FUZZ_TARGET(install, prefix, seedName, seed, leftOver) \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {                       \
    install();                                                               \
    StartProjectFuzzTarget(prefix, seedName, seed);                          \
    return 0;                                                                \
  }                                                                          \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {  \
    return FuzzProjectImage(data, size, leftOver);                           \
  }
