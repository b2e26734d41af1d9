# Runs one .play script through the headless runner on a fresh data folder, then checks its trace.
# Inputs: RUNNER, CHECK, PLAY, OUT (a folder for the data, trace and screenshots), DEMO (optional).
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/shots")
# "# runner-args ..." lines of the script pass extra options (@E2E_DIR@ is the scripts' folder); they
# are read here, when the test runs, so an edited script needs no new configure.
get_filename_component(e2e_dir "${PLAY}" DIRECTORY)
file(STRINGS "${PLAY}" arg_lines REGEX "^# runner-args ")
set(ARGS "")
foreach(l ${arg_lines})
  string(REGEX REPLACE "^# runner-args " "" a "${l}")
  string(REPLACE "@E2E_DIR@" "${e2e_dir}" a "${a}")
  set(ARGS "${ARGS} ${a}")
endforeach()
separate_arguments(extra UNIX_COMMAND "${ARGS}")
# "# data-store FILE": the run starts from that store (a file beside the script) in its data folder.
file(STRINGS "${PLAY}" store_lines REGEX "^# data-store ")
foreach(l ${store_lines})
  string(REGEX REPLACE "^# data-store " "" f "${l}")
  file(MAKE_DIRECTORY "${OUT}/data")
  configure_file("${e2e_dir}/${f}" "${OUT}/data/store.kv" COPYONLY)
endforeach()
# DEMO=1 plays the built-in demo instead; PLAY then only carries the expectations.
if(DEMO)
  set(source --demo)
else()
  set(source --script "${PLAY}")
endif()
execute_process(
  COMMAND "${RUNNER}" --headless --seed 1 ${source} --data-dir "${OUT}/data"
          --trace "${OUT}/trace.jsonl" --shots "${OUT}/shots" ${extra}
  RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "runner exited with ${run_result} on ${PLAY}")
endif()
execute_process(COMMAND "${CHECK}" "${PLAY}" "${OUT}/trace.jsonl" RESULT_VARIABLE check_result)
if(NOT check_result EQUAL 0)
  message(FATAL_ERROR "trace check failed for ${PLAY} (trace: ${OUT}/trace.jsonl)")
endif()
