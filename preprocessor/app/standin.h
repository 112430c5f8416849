// standin: the plain dialog a command opens while its own dialog is not yet part of the program: the
// command's title and an OK button. Nothing in the model changes.
#pragma once

#include "ui/afxwin.h"

int RunStandInDialog(const char* title, CWnd* parent);
