# SPDX-License-Identifier: MIT
# The Windows build's tests run inside one Wine session for the whole CTest run: a prefix in the
# build tree, an Xvfb display with openbox, and a persistent wineserver, so that a test starts
# Wine in a tenth of a second instead of two. tests/windows/CMakeLists.txt adds the fixture
# (wine_session) that starts and stops it; this file gives the one way to add a test that uses it:
#
#   wingcg_add_wine_test(NAME name COMMAND command [arg...] [TIMEOUT seconds]
#                        [WORKING_DIRECTORY dir] [ENVIRONMENT VAR=value...])
#
# A command that names an executable target of this build runs through Wine; any other command
# (a script that calls wine itself) runs as it is. Either way it gets WINEPREFIX, WINEDEBUG,
# WINEDLLOVERRIDES and LC_ALL here, and DISPLAY from the session file, which the display chosen at
# start-up is written to. Set no ENVIRONMENT property afterwards: it would replace these. Each
# directory that adds such tests includes this file, since the variables below are per directory.

set(WINGCG_WINE_SESSION_DIR ${CMAKE_BINARY_DIR}/wine-session)
set(WINGCG_WINE_SESSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/wine-session.sh)
# C.UTF-8 makes Wine's ANSI code page 1252, as on a Western Windows: nothing may depend on a
# Chinese system code page. The overrides keep Wine from offering to install Mono and Gecko. The
# Python scripts among these tests import the harnesses' shared modules from tests/support.
set(WINGCG_WINE_ENVIRONMENT
    WINEPREFIX=${WINGCG_WINE_SESSION_DIR}/prefix
    WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml=
    LC_ALL=C.UTF-8
    WINGCG_WINE_SESSION=${WINGCG_WINE_SESSION_DIR}
    PYTHONPATH=${CMAKE_CURRENT_LIST_DIR}/../support
    PYTHONDONTWRITEBYTECODE=1
)

function(wingcg_add_wine_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT;WORKING_DIRECTORY"
        "COMMAND;ENVIRONMENT")
    if(NOT arg_NAME OR NOT arg_COMMAND)
        message(FATAL_ERROR "wingcg_add_wine_test needs NAME and COMMAND")
    endif()
    set(command ${arg_COMMAND})
    list(POP_FRONT command program)
    if(TARGET ${program})
        get_target_property(type ${program} TYPE)
        if(type STREQUAL "EXECUTABLE")
            set(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
        endif()
    endif()
    if(NOT arg_WORKING_DIRECTORY)
        set(arg_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    set(environment ${WINGCG_WINE_ENVIRONMENT} ${arg_ENVIRONMENT})
    add_test(NAME ${arg_NAME}
        COMMAND ${WINGCG_WINE_SESSION_SCRIPT} run ${program} ${command}
        WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
    set_tests_properties(${arg_NAME} PROPERTIES
        FIXTURES_REQUIRED wine_session
        TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT "${environment}")
endfunction()
