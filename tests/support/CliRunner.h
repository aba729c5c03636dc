#pragma once

#include <string>
#include <vector>

namespace vexlan::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs vexlan-cli as a user's script does: `args` as they stand, in the folder `workingDirectory`
// (empty: where the test runs), standard error kept in `errorFile`; `environment` holds
// NAME=VALUE words put before the command.
CliResult RunCli(const std::vector<std::string>& args, const std::string& errorFile,
                 const std::string& workingDirectory = "", const std::string& environment = "");

} // namespace vexlan::test
