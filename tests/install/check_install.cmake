# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/wingcg share/applications/wingcg.desktop
        share/icons/hicolor/32x32/apps/wingcg.png share/metainfo/wingcg.metainfo.xml
        share/man/man1/wingcg.1)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# The icon at every size of the hicolor theme, each a PNG of the size its folder names (width and
# height are the big-endian words after the signature and the IHDR chunk's length and type), and
# the scalable one drawn on the 32 x 32 grid.
foreach(size 16 22 24 32 48 64 128 256)
    set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/wingcg.png")
    if(NOT EXISTS "${icon}")
        message(FATAL_ERROR "not installed: ${icon}")
    endif()
    file(READ "${icon}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 24 8 chunk)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452"
       OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG: ${width} x ${height}")
    endif()
endforeach()
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/wingcg.svg")
if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "not installed: ${icon}")
endif()
file(READ "${icon}" svg)
if(NOT svg MATCHES "<svg [^>]*viewBox=\"0 0 32 32\"")
    message(FATAL_ERROR "${icon} is not drawn on a 32 x 32 view box")
endif()

# A checker that must succeed and print nothing at all.
function(expect_silent what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "${what} (exit ${result}):\n${out}")
    endif()
endfunction()

find_program(VALIDATE desktop-file-validate REQUIRED)
expect_silent("the menu entry does not validate"
    "${VALIDATE}" "${PREFIX}/share/applications/wingcg.desktop")

# The id is the plain program name, as the menu entry's and the window's are: the one remark
# allowed (a warning) is that it is not a reverse domain name.
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net
                        "${PREFIX}/share/metainfo/wingcg.metainfo.xml"
    OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "\n" ";" issues "${out}")
list(FILTER issues INCLUDE REGEX "^[EWI]: ")
if(NOT issues MATCHES "^W: [^;]* cid-desktopapp-is-not-rdns [^;]*$")
    message(FATAL_ERROR "the metainfo does not validate as expected:\n${out}")
endif()

# Both are made from templates: the ones installed name this build's version and its date.
file(READ "${PREFIX}/share/metainfo/wingcg.metainfo.xml" metainfo)
string(FIND "${metainfo}" "<release version=\"${VERSION}\" date=\"${RELEASE_DATE}\"/>" release)
if(release EQUAL -1)
    message(FATAL_ERROR "the metainfo has no release ${VERSION} of ${RELEASE_DATE}")
endif()
file(STRINGS "${PREFIX}/share/man/man1/wingcg.1" title REGEX "^\\.TH ")
if(NOT title STREQUAL ".TH WINGCG 1 ${RELEASE_DATE} \"wingcg ${VERSION}\" \"User Commands\"")
    message(FATAL_ERROR "the manual page is not that of wingcg ${VERSION} of ${RELEASE_DATE}: "
                        "${title}")
endif()

find_program(MANDOC mandoc REQUIRED)
find_program(GROFF groff REQUIRED)
set(manpage "${PREFIX}/share/man/man1/wingcg.1")
expect_silent("mandoc finds fault with the manual page" "${MANDOC}" -T lint "${manpage}")
expect_silent("groff warns about the manual page" "${GROFF}" -z -ww -man -Tutf8 "${manpage}")
