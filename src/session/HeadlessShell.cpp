/*
 * Builds the session from the options, filling each missing service with one of the shell's own
 * members.
 */
#include "session/HeadlessShell.h"

namespace vexlan {

// The members used here are declared before session, so they exist first. The report is null when
// wantReport is false, otherwise the given stream or the shell's own. input fills two services.
CHeadlessShell::CHeadlessShell(const HeadlessOptions& options)
    : input(options.width, options.height),
      session(ShellServices{{options.startDirectory, options.startDirectory},
                            log,
                            options.messages ? *options.messages : messages,
                            options.remedies,
                            wait_,
                            !options.wantReport ? nullptr
                            : options.report    ? options.report
                                                : &report,
                            options.errors ? *options.errors : errors,
                            options.counter ? *options.counter : steadyCounter_,
                            options.textures ? *options.textures : noTextures_,
                            input,
                            input}) {}

} // namespace vexlan
