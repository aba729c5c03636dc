#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/Arguments.h"

namespace vexlan::cli {

// One vexlan-cli command: its name, synopsis, a line of help and what it does.
struct Command {
    const char* name;
    const char* synopsis;
    const char* help;
    size_t arguments; // positional arguments required
    std::function<void(const CArguments&)> run;
};

void AddMapCommands(std::vector<Command>& commands);
void AddObjectCommands(std::vector<Command>& commands);
void AddPlacementCommands(std::vector<Command>& commands);
void AddBspCommands(std::vector<Command>& commands);
void AddTextureCommands(std::vector<Command>& commands);
void AddSceneCommands(std::vector<Command>& commands);
void AddConversionCommands(std::vector<Command>& commands);
void AddExportCommands(std::vector<Command>& commands);

// The options every command accepts.
const std::vector<std::string>& KnownOptions();
// The options that take no value.
const std::vector<std::string>& KnownFlags();

} // namespace vexlan::cli
