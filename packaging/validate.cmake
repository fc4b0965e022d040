# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the desktop entry and the AppStream description with the validators software centres and
# Debian's lintian use: cmake -DDESKTOP=file -DMETAINFO=file -P validate.cmake
# A validator that is not installed is left out; with none installed the test is skipped.
find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_VALIDATE AND NOT APPSTREAMCLI)
  message("SKIPPED: neither desktop-file-validate (desktop-file-utils) nor appstreamcli (appstream) is installed")
  return()
endif()
set(failed FALSE)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND ${DESKTOP_VALIDATE} ${DESKTOP} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  # Warnings leave the status at 0 but are as much a fault here as errors.
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message("desktop-file-validate ${DESKTOP}:\n${out}")
    set(failed TRUE)
  endif()
endif()
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --no-color ${METAINFO}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message("appstreamcli validate ${METAINFO}:\n${out}")
    set(failed TRUE)
  endif()
endif()
if(failed)
  message(FATAL_ERROR "validation failed")
endif()
message("desktop entry and metainfo valid")
