// shell: the kind's process-wide state: the shell table, the shell-load table the shells refer
// to by number, and the input settings of the shell commands.
#include "shell/shell.h"
