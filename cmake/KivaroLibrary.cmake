# kivaro_library(name dir [DEPS lib...] [LINKS target...]): a static library
# of every source below dir, linking only the libraries named under DEPS
# (those below it in the stack; see the top CMakeLists.txt) and the outside
# libraries named under LINKS (Qt modules, SQLite, ...), which reach the
# libraries above it too. Sources are globbed so that adding a
# module needs no edit here. Folders of a library nested in another's folder
# (measure/pim inside measure) are separate libraries: their sources are not
# globbed into the enclosing one.
function(kivaro_library name dir)
  cmake_parse_arguments(KL "" "" "DEPS;EXCLUDE;LINKS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h
       ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  foreach(ex ${KL_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    # Folder still empty: keep the target so the libraries above can name it.
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${KL_DEPS} ${KL_LINKS})
endfunction()
