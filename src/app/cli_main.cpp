/*
 * Passes the arguments after the program name to RunCli, noting whether standard error is a
 * terminal.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  brenmar::CliContext context;
  context.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  return brenmar::RunCli(args, std::cout, std::cerr, context);
}
