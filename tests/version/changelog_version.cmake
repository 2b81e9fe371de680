# SPDX-License-Identifier: MIT
# Fails when the newest entry of debian/changelog is of another version than the project's. Debian
# takes the package's version from the changelog, everything else takes it from project() in
# CMakeLists.txt, so a new version is written in both.
#
#   cmake -DCHANGELOG=debian/changelog -DVERSION=<project version> -P changelog_version.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${CHANGELOG}" entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^wingcg \\(([^ ()]+)\\) ")
    message(FATAL_ERROR "${CHANGELOG} does not begin with an entry of wingcg: ${entry}")
endif()
set(debian_version "${CMAKE_MATCH_1}")
# A Debian version is [epoch:]upstream[-revision]; the upstream part is the project's version.
string(REGEX REPLACE "^[0-9]+:" "" upstream "${debian_version}")
string(REGEX REPLACE "-[^-]*$" "" upstream "${upstream}")
if(NOT upstream STREQUAL VERSION)
    message(FATAL_ERROR "debian/changelog is at ${upstream} (${debian_version}), the project at "
                        "${VERSION}: add a changelog entry for ${VERSION}, or change project() in "
                        "CMakeLists.txt")
endif()
message(STATUS "debian/changelog and the project are both at ${VERSION}")
