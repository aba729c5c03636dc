// vexlan-cli: the map components without a window, for scripts and tests.
#include <iostream>

#include "cli/Commands.h"
#include "common/Version.h"

namespace vexlan::cli {

// Options that take a value. CArguments gets this one shared list for every command, built once on
// first use.
const std::vector<std::string>& KnownOptions() {
    static const std::vector<std::string> options = {
        "--bitmaps", "--far",       "--bsp",    "--bitmap", "--mode",  "--size", "--eye",
        "--at",      "--edit-mode", "--select", "--marker", "--scale", "--tag",  "--forge"};
    return options;
}

// Flags take no value; they are shared by every command in the same way.
const std::vector<std::string>& KnownFlags() {
    static const std::vector<std::string> flags = {
        "--all-bsps", "--no-objects",     "--gltf", "--no-backup", "--lighting",
        "--dry-run",  "--delete-missing", "--fix",  "--chunked",   "--keep-checksum"};
    return flags;
}

namespace {

// This order is the order of the help text and of lookup in Run.
std::vector<Command> AllCommands() {
    std::vector<Command> commands;
    AddMapCommands(commands);
    AddObjectCommands(commands);
    AddPlacementCommands(commands);
    AddBspCommands(commands);
    AddTextureCommands(commands);
    AddSceneCommands(commands);
    AddConversionCommands(commands);
    AddExportCommands(commands);
    return commands;
}

// The per-command lines come from each Command's synopsis and help, so new commands appear here
// without changes.
void PrintHelp(const std::vector<Command>& commands) {
    std::cout << "usage: vexlan-cli COMMAND [ARGS] [OPTIONS]\n\ncommands:\n";
    for (const Command& command : commands)
        std::cout << "  " << command.synopsis << "\n      " << command.help << "\n";
    std::cout
        << "\noptions for every command:\n"
           "  --bitmaps PATH   the bitmaps.map of PC maps\n"
           "  --far DIST       the overall draw distance\n"
           "  --no-backup      commands that change MAP save without backing it up first\n"
           "                   (otherwise MAP.bak keeps MAP as it was before it was first "
           "changed)\n"
           "  --keep-checksum  commands that change MAP keep the checksum it had, made true by\n"
           "                   steering the tag data header (otherwise the new true checksum\n"
           "                   is written)\n"
           "  --help           what the command takes and does\n"
           "\n"
           "vexlan-cli --help shows this text, vexlan-cli --version the version.\n"
           "\n"
           "Exit status: 0 success; 1 the operation failed, with one line on standard error;\n"
           "2 a usage error.\n";
}

// No words prints help and returns 2 as a usage error, while --help or -h returns 0. A command's
// own --help is checked before its argument count, so it works with no arguments. Extra arguments
// are not refused here. A Failure from the handler passes up to main.
int Run(const std::vector<std::string>& words) {
    const std::vector<Command> commands = AllCommands();
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        PrintHelp(commands);
        return words.empty() ? 2 : 0;
    }
    if (words[0] == "--version") {
        std::cout << "vexlan-cli " << kVersion << "\n";
        return 0;
    }
    for (const Command& command : commands) {
        if (words[0] != command.name)
            continue;
        const CArguments args({words.begin() + 1, words.end()}, KnownOptions(), KnownFlags());
        if (args.WantsHelp()) {
            std::cout << "usage: vexlan-cli " << command.synopsis << "\n" << command.help << "\n";
            return 0;
        }
        if (args.Count() < command.arguments)
            throw UsageError{"usage: vexlan-cli " + std::string(command.synopsis)};
        command.run(args);
        return 0;
    }
    throw UsageError{"unknown command " + words[0] + " (see vexlan-cli --help)"};
}

} // namespace
} // namespace vexlan::cli

// Usage errors exit with 2. Failures exit with 1 after flushing standard output, so partial output
// comes before the error line. Other exceptions are not caught here.
int main(int argc, char** argv) {
    using namespace vexlan::cli;
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::cerr << "vexlan-cli: " << error.what() << "\n";
        return 2;
    } catch (const Failure& failure) {
        std::cout.flush();
        std::cerr << "vexlan-cli: " << failure.what() << "\n";
        return 1;
    }
}
