# Writes OUTPUT, a C++ source holding each file of INPUTS (a ;-list, in order) as a string constant
# of the array NAME (with NAME_count), so that text the library needs at run time ships inside it.
# cmake -DOUTPUT=file.cpp -DNAME=kScripts -DNAMESPACE=ns "-DINPUTS=a.sql;b.sql" -P EmbedText.cmake
set(body "// Generated at build time by cmake/EmbedText.cmake: do not edit.\n#include <cstddef>\n\nnamespace ${NAMESPACE} {\n\nstruct EmbeddedText {\n    const char* name;\n    const char* text;\n};\n\nextern const EmbeddedText ${NAME}[];\nextern const size_t ${NAME}_count;\n\nconst EmbeddedText ${NAME}[] = {\n")
set(count 0)
foreach(input IN LISTS INPUTS)
  file(READ "${input}" content)
  if(content MATCHES "\\)vorta_embedded\"")
    message(FATAL_ERROR "${input} holds the closing delimiter of the embedded text")
  endif()
  get_filename_component(name "${input}" NAME)
  string(APPEND body "    {\"${name}\", R\"vorta_embedded(${content})vorta_embedded\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND body "};\n\nconst size_t ${NAME}_count = ${count};\n\n} // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
