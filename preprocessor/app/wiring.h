// wiring: the one place where Vek is assembled. The headless parts (model store, element kinds,
// prompt bar, view, exchange code) each reach what lies above them through hooks and links; this
// file sets every one of them to the window program's dialogs, panels and commands, and installs
// the window interaction. CVekApp::InitInstance runs it once, before the frame exists, so the
// program a user starts and every test that builds the application as main() does share this
// wiring; a test replaces a hook only afterwards, on purpose.
#pragma once

#include <string>
#include <vector>

#include "base/CString.h"

// The element kinds and the model's own hooks (InstallVekKinds), the window shell's links and the
// window interaction.
void InstallVekApplication();
// Plugs the element kinds into the model store (their project sections, clear hooks, scalers,
// registry entries with their drawing) and the model's own hooks, part by part in the one
// declared order of wiring.cpp, where each part names the parts it needs before it.
void InstallVekKinds();
// The view's transform saved with the project and restored from it (the window's view is the one
// the project keeps), and scaled with a change of units.
void InstallViewTransformIO();
// Whether the project read last carried a view of its own (a window the view wrote); the document
// fits the view to the model otherwise. Forgotten before each project is read.
bool ProjectCarriedItsView();
void ForgetProjectView();

// The files the program opens for editing go to the desktop's own editor through the platform's
// one "open this file" route; the program named first (the text editor of the original desktop)
// is not looked for. 0: handed over.
int OpenInDesktopEditor(const std::vector<std::string>& argv);
