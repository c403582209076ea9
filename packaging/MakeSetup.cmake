# Run by cpack (External generator) after it installed the "folder" component into its staging
# folder: makes setup-Kelvane.run, the shell header followed by a gzip'd tar of that folder.

set(files_dir "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT EXISTS "${files_dir}/Kelvane")
    message(FATAL_ERROR "MakeSetup: ${files_dir} holds no Kelvane executable")
endif()
set(work_dir "${CPACK_TOPLEVEL_DIRECTORY}/setup")
file(REMOVE_RECURSE "${work_dir}")
file(MAKE_DIRECTORY "${work_dir}")

# Sorted names, fixed times and owners: the same build gives the same file.
file(GLOB_RECURSE entries RELATIVE "${files_dir}" "${files_dir}/*")
list(SORT entries)
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E tar czf "${work_dir}/payload.tar.gz" --format=gnutar
            --mtime=${CPACK_KELVANE_RELEASE_DATE} -- ${entries}
    WORKING_DIRECTORY "${files_dir}"
    RESULT_VARIABLE tar_result)
if(NOT tar_result EQUAL 0)
    message(FATAL_ERROR "MakeSetup: packing the files failed: ${tar_result}")
endif()
file(SHA256 "${work_dir}/payload.tar.gz" PAYLOAD_SHA256)

# The payload starts on the line after the header; the line count does not depend on the values
# filled in, so a first pass gives it.
set(PROJECT_VERSION "${CPACK_PACKAGE_VERSION}")
set(KELVANE_APP_ID "${CPACK_KELVANE_APP_ID}")
set(PAYLOAD_LINE 0)
configure_file("${CPACK_KELVANE_SETUP_HEADER}" "${work_dir}/header.sh" @ONLY NEWLINE_STYLE UNIX)
file(READ "${work_dir}/header.sh" header)
string(REGEX MATCHALL "\n" newlines "${header}")
list(LENGTH newlines header_lines)
math(EXPR PAYLOAD_LINE "${header_lines} + 1")
configure_file("${CPACK_KELVANE_SETUP_HEADER}" "${work_dir}/header.sh" @ONLY NEWLINE_STYLE UNIX)

set(setup "${CPACK_TOPLEVEL_DIRECTORY}/setup-Kelvane.run")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E cat "${work_dir}/header.sh" "${work_dir}/payload.tar.gz"
    OUTPUT_FILE "${setup}"
    RESULT_VARIABLE cat_result)
if(NOT cat_result EQUAL 0)
    message(FATAL_ERROR "MakeSetup: writing ${setup} failed: ${cat_result}")
endif()
file(CHMOD "${setup}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
set(CPACK_EXTERNAL_BUILT_PACKAGES "${setup}")
