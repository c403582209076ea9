#pragma once

#include "common/status.h"

#include <QString>

namespace kelvane {

// Where updates come from and what the running release is.
namespace UpdateSource {

// The publisher's server, or the one KELVANE_UPDATE_SERVER names (a mirror, or a test server;
// https when it names a bare host); without a trailing slash.
QString server();
// The file on the server that holds the comparison value of the latest release.
QString versionFileUrl();
// The setup program of the latest release, named for this platform.
QString setupFileName();
QString setupUrl();
// The updater program's file name on this platform.
QString updaterProgramName();
// Whether the setup program can put a new release into the folder of our executables. Where it
// cannot (a package under /usr, a folder this user cannot write), the failure's text tells the
// user how the new release is installed instead.
Status inPlaceUpdate(const QString &executableFolder);

// "Kelvane 2.1": the title, a blank, major, full stop, minor.
QString runningVersionText();
// The digits of the major version followed by those of the minor one: 21 for 2.1, 210 for 2.10.
double runningVersionValue();
// A version file's text read the lenient way: blanks skipped, then a leading decimal number
// (digits with at most one decimal point); 0 when the text does not begin with one.
double readVersionNumber(const QString &text);

// How long the update check waits for the version file.
constexpr int VersionFetchTimeoutMs = 15000;
// The most of the version file that is read; its number sits at the start.
constexpr qint64 VersionFileMaxBytes = 4096;

} // namespace UpdateSource
} // namespace kelvane
