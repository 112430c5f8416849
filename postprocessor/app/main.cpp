// main: the post-processor on the Qt backend.
#include "PostaApp.h"
#include "backend/qt/qtbackend.h"

int main(int argc, char** argv) {
  CPostaApp app;
  return RunQtApplication(argc, argv, &app);
}
