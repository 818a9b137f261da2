// quarl: static analyzer for Fortran programs.
#include <iostream>
#include <string>
#include <vector>

#include "core/output_file.hpp"
#include "driver/driver.hpp"
#include "driver/parent_watch.hpp"

// Called before watchParent, which may raise SIGTERM at once; argv[0], the program name, is left
// out of args.
int main(int argc, char** argv) {
    quarl::removeTemporaryFilesOnSignal();
    quarl::watchParent();
    std::vector<std::string> args(argv + 1, argv + argc);
    return quarl::run(args, std::cout);
}
