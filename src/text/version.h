// This build's version, from the project's version in the build.
#pragma once

#define TRAZELINE_VERSION_TEXT_(major, minor, patch) #major "." #minor "." #patch
#define TRAZELINE_VERSION_TEXT(major, minor, patch) TRAZELINE_VERSION_TEXT_(major, minor, patch)

namespace trazeline {

/// "major.minor.patch" of this build.
inline constexpr const char* VersionNumber = TRAZELINE_VERSION_TEXT(
    TRAZELINE_VERSION_MAJOR, TRAZELINE_VERSION_MINOR, TRAZELINE_VERSION_PATCH);

} // namespace trazeline
