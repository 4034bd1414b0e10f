# Fails when a program holds the standard streams' static initialiser
# (std::ios_base::Init), which builds cout, cin, cerr and the C++ locale at
# every start.  A header that includes <iostream> brings it in; none of the
# programs writes through the standard streams.
#   cmake -DPROGRAMS="a;b" -DNM=nm -P no_stream_initialiser.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${NM} ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${program} failed (${status})")
  endif()
  string(FIND "${symbols}" "_ZNSt8ios_base4InitC1Ev" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${program} holds the standard streams' initialiser: a header brings <iostream> in")
  endif()
endforeach()
