/*
 * Runs the command-line program in a shell for a test. Each word is quoted, stdout is read through
 * a pipe, the exit status comes from pclose, and stderr is read from the file it was redirected
 * to.
 */
#include "support/CliRunner.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "support/TestContext.h"

namespace vexlan::test {

namespace {
// Wraps a word in single quotes. An embedded quote closes the quoting, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
} // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& errorFile,
                 const std::string& workingDirectory, const std::string& environment) {
    std::string command = workingDirectory.empty() ? "" : "cd " + Quote(workingDirectory) + " && ";
    // A leak check's list of the suppressions it used is not the program's output.
    command += "LSAN_OPTIONS=\"${LSAN_OPTIONS:-}:print_suppressions=0\" " + environment + " " +
               Quote(VEXLAN_CLI_PATH);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    command += " 2>" + Quote(errorFile);
    CliResult result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), got);
    const int status = pclose(pipe);
    // A child stopped by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose, when the child has finished writing to it.
    const std::vector<uint8_t> err = ReadFileBytes(errorFile);
    result.err.assign(err.begin(), err.end());
    return result;
}

} // namespace vexlan::test
