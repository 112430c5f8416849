// main: the curve viewer on the Qt backend.
#include "app/TracelApp.h"
#include "qt/qtbackend.h"

int main(int argc, char** argv) {
  CTracelApp app;
  return RunQtApplication(argc, argv, &app);
}
