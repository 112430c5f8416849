// modeshapefile: the mode-shape table of the wind parameters filled from a text file.
#include <cstdio>
#include <string>

#include "base/paths.h"
#include "model/interaction.h"
#include "wind/wind.h"
#include "kavellib/kavelfunc.h"

bool ImportModeShapeRows(const char* path, std::vector<std::array<std::string, 5>>& rows) {
  FILE* fp = path ? OpenFileGbk(path, "rb") : nullptr;
  if (!fp) {
    UI().ShowMessageBox("无法打开选择的文件！");
    return false;
  }
  rows.clear();
  std::string line;
  // Lines are read whole: a long line is one row or none, never pieces read as rows of their own.
  while (ReadTextLine(fp, line)) {
    double v[5];
    if (ExtractDoubles(line.c_str(), 5, nullptr, v) != 5) continue;
    std::array<std::string, 5> row;
    for (int i = 0; i < 5; ++i) row[static_cast<size_t>(i)] = FormatC("%g", v[i]);
    rows.push_back(std::move(row));
  }
  std::fclose(fp);
  return true;
}
