# Writes OUTPUT with the version, build number, commit and build time. The file
# is left alone while the commit is unchanged, so ordinary builds do not relink.
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR commit STREQUAL "")
    set(commit "")
else()
    string(SUBSTRING "${commit}" 0 10 commit)
endif()
execute_process(COMMAND git -C ${SOURCE_DIR} rev-list --count HEAD
    OUTPUT_VARIABLE build OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    set(build "")
endif()

set(marker "// commit: ${commit} version: ${VERSION}")
if(EXISTS ${OUTPUT})
    file(STRINGS ${OUTPUT} first LIMIT_COUNT 1)
    if(first STREQUAL marker)
        return()
    endif()
endif()
string(TIMESTAMP built_at "%Y-%m-%dT%H:%M:%SZ" UTC)
file(WRITE ${OUTPUT} "${marker}
#include \"app/version_mode.h\"

namespace rediv {
extern const char* const kBuildVersion = \"${VERSION}\";
extern const char* const kBuildNumber = \"${build}\";
extern const char* const kBuildCommit = \"${commit}\";
extern const char* const kBuildTime = \"${built_at}\";
} // namespace rediv
")
