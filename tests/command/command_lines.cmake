# The `booklet` command as a user runs it: for each command line, what it
# prints and its exit status (0 done; 1 the answer is no; 2 the command could
# not do its job). run_command.cmake prints "stdout:", "stderr:" and
# "status N"; each entry's pattern must match the whole of that.

# booklet_command_test(NAME PATTERN ARGS...)
function(booklet_command_test name pattern)
  add_test(NAME booklet.${name}
    COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_SOURCE_DIR}/run_command.cmake --
      $<TARGET_FILE:booklet> ${ARGN})
  set_tests_properties(booklet.${name} PROPERTIES PASS_REGULAR_EXPRESSION "^${pattern}\n$")
endfunction()

set(usage "usage: booklet order --pages N")
#                    name                    pattern: stdout, stderr, status        command line
booklet_command_test(order_first_pass       "stdout:\n10,1,10,3,8,5\nstderr:\nstatus 0"
  order --pages 10 --blank 10 --pass first)
booklet_command_test(order_equals_values    "stdout:\n2,10,4,9,6,7\nstderr:\nstatus 0"
  order --pages=10 --blank=10 --pass=second)
booklet_command_test(order_refuses          "stdout:\nstderr:\nSequence too long: [^\n]+\nstatus 1"
  order --pages 181 --blank 181)
booklet_command_test(order_bad_pages        "stdout:\nstderr:\nbooklet order: --pages [^\n]+\n${usage}.*status 2"
  order --pages ten)
booklet_command_test(order_needs_blank      "stdout:\nstderr:\nbooklet order: --blank is required[^\n]+\n${usage}.*status 2"
  order --pages 10)
booklet_command_test(order_help             "stdout:\n${usage}.*--sheets.*stderr:\nstatus 0"
  order --help)
booklet_command_test(help                   "stdout:\nusage: booklet order.*booklet trial.*stderr:\nstatus 0"
  --help)
booklet_command_test(version                "stdout:\nbooklet \\(Tarvik Booklet Preparation\\) 1\\.02a\nstderr:\nstatus 0"
  --version)
booklet_command_test(no_command             "stdout:\nstderr:\nbooklet: name a command[^\n]*\nusage: booklet.*status 2")
booklet_command_test(unknown_command        "stdout:\nstderr:\nbooklet: unknown command 'fold-for-me'[^\n]*\nusage: booklet.*status 2"
  fold-for-me)

# Where `cmake --install` puts the command, it runs.
add_test(NAME booklet.installed COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
  -P ${CMAKE_CURRENT_SOURCE_DIR}/install_check.cmake)

booklet_command_test(queue_help             "stdout:\nusage: booklet queue \\[add PRINTER.*release.*stderr:\nstatus 0"
  queue --help)
booklet_command_test(queue_bad_action       "stdout:\nstderr:\nbooklet queue: 'frobnicate' is not add, remove or release\nusage: booklet queue [^\n]+\nstatus 2"
  queue frobnicate)
