# SPDX-License-Identifier: GPL-3.0-or-later
# Renders a program's own --help text as a manual page and compresses it, so the page says what the
# program says and never goes stale:
#   cmake -DPROGRAM=path -DNAME=quillet -DSUMMARY="..." -DVERSION=7.20 -DDATE=2026-01-01
#         -DSEE_ALSO=quillet-text -DGZIP=/usr/bin/gzip -DOUTPUT=quillet.1.gz -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status
                ENCODING UTF-8)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()

# troff reads a backslash as an escape, a line starting with . or ' as a request and a plain - as a
# hyphen; the help text is printed as it stands, line for line.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX REPLACE "\n+$" "" help "${help}")
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" name_escaped "${NAME}")
string(REPLACE "-" "\\-" see_also_escaped "${SEE_ALSO}")

set(page ".TH \"${title}\" \"1\" \"${DATE}\" \"Quillet ${VERSION}\" \"User Commands\"
.SH NAME
${name_escaped} \\- ${SUMMARY}
.SH DESCRIPTION
.nf
${help}
.fi
.SH \"SEE ALSO\"
.BR ${see_also_escaped} (1)
")
get_filename_component(plain "${OUTPUT}" NAME_WLE)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(WRITE "${dir}/${plain}" "${page}")
# -n keeps the file's name and time out of the archive, so equal pages compress to equal bytes.
execute_process(COMMAND ${GZIP} -9nf "${dir}/${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${dir}/${plain}")
endif()
