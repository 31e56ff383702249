// Crash reports: a program that crashes writes a minidump of its threads and
// stacks, without its heap (so no desktop picture is in it), to
// %LOCALAPPDATA%\Velmora\crashes\, keeps the newest few, writes the crash to
// its trace, and then ends as it would have without the report.
#pragma once

namespace crash {

// Prepares the report and routes every way the program can die into it;
// called first thing at the program's start.
void InstallReports();
// The program's start is over (the renderer's first frames are shown): what
// is left of a report's preparation, which would have slowed the start, is
// done now, beside the run, so that a crash from then on is reported, and the
// program ended, quickly.
void Started();

}  // namespace crash
