// building_scene: the off-screen scene and the generated building opened as the program opens a
// job, shared by the benchmarks that draw it.
#pragma once

#include "doc/ModelStore.h"
#include "doc/PostaDoc.h"
#include "view/PostaScene.h"
#include "posta/building_job.h"

namespace postabench {

// One scene for the process, the result display's view.
inline PostaScene& Scene() {
  static PostaScene* scene = [] {
    auto* s = new PostaScene(ModelStore(), TheResultDisplay());
    s->Create();
    SetResultView(s);
    return s;
  }();
  return *scene;
}

// The building's library file opened (the shown number ranges cover the model); false when it
// could not be.
inline bool Loaded() {
  static bool ok = [] {
    CPostaDoc doc;
    return doc.OnOpenDocument((Building().dir + "/lib/JOB.SYS").c_str()) && ModelStore().ElementCount() == 100000;
  }();
  return ok;
}

}  // namespace postabench
