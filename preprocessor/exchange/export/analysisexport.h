// analysisexport: the analysis data file NAME and the library file NAME.DKV of a model.
//
// GenerateAnalysisFiles writes both files in one pass over Vek's model store: the driver
// (exportdriver.cpp) holds the preconditions, the preparation of the model, the order of the
// blocks and the clean-up; the node blocks, node masses, node loads and the parameter blocks
// are written here, the element groups by the element kinds (ElementKindHooks, modelkinds.h).
//
// Both files are written under temporary names and renamed over the old ones only when the
// whole pass succeeded, so a failed export leaves the previous files as they were and never a
// truncated data file that an analysis could start on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/exportcontext.h"

class bofstream;
struct Combination;
struct MaterialRecord;

// fromAnalysis: called by the analysis control (no one-way question); renumber: sort and
// renumber the model first; library: write NAME.DKV too. true when every file was written.
bool GenerateAnalysisFiles(int fromAnalysis, int renumber, int library);
// The comment header and the SYSTEM line; returns 1.
int WriteSystemHeader(FILE* f, int N, int L);
// The number of load cases of the analysis (at least 1).
int CountLoadCases();

// A text file for the analysis data: lines written with "\n" end in CR LF on disk.
FILE* OpenDataTextFile(const char* path);

// Node blocks.
void PrepareExportRestraints();
void RestrainShellOnlyNodes();
int WriteRestraintBlock(FILE* f, int E);
// With a context, the generated master nodes follow the model's nodes.
void WriteJointBlock(FILE* f, const ExportContext* ctx = nullptr);
void WriteTemperatureBlock(FILE* f);
void WriteMasterBlock(FILE* f);
void WriteTowerBlock(FILE* f);
void WriteNodeLevelBlock(FILE* f, const ExportContext* ctx = nullptr);
// Node masses (MASS and NODEMASS) when modes are computed; fills ctx.massMap.
void WriteNodeMasses(ExportContext& ctx);
// Node loads (LOADS, NODELOAD) and the node records (NODEELEM).
void WriteNodeLoads(ExportContext& ctx);

// Parameter blocks.
void WriteEigenBlock(FILE* f, bofstream& lib);
void WriteSpectrumBlock(FILE* f, bofstream& lib);
void WriteReinforceBlock(FILE* f, bofstream& lib);
void WriteMaterialTable(bofstream& lib);
void WriteCombinations(FILE* f, bofstream& lib);
void WriteCommonData(bofstream& lib);

// Combinations: text form (dataFile: only the earthquake factors of directions switched on),
// parse (1 when C, E or CACT was found) and the data-file line.
std::string FormatCombination(const Combination& c, bool dataFile);
int ParseCombination(Combination& c, const char* text);
void WriteCombinationLine(const Combination& c, FILE* f);
