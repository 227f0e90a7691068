# The win32 tree is built for size: the stub travels inside every installer,
# so its bytes are downloaded with every product. Sections per function and
# per object let a program's link drop what nothing calls. On i686 unwind
# tables are made only for code an exception can pass through; x86_64 keeps
# them for every function, as its calling convention wants (an exception or a
# longjmp unwinds through any frame with them).
if(ZSETUP_WIN32)
  add_compile_options(-Os -ffunction-sections -fdata-sections)
  # No run-time type information: nothing asks a class its type but a catch
  # clause, and exceptions carry theirs anyway (9 KB of the win32 stub).
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)
  if(ZSETUP_ARCH STREQUAL "x86")
    add_compile_options(-fno-asynchronous-unwind-tables)
  endif()
  # Objects carry GCC's intermediate code beside their machine code: the two
  # programs below are optimised whole at link time, every other program of
  # the tree (the builder, the tests) links the machine code as before, which
  # it must ask for: GCC's driver optimises any link of such objects.
  add_compile_options(-flto -ffat-lto-objects)
  add_link_options(-fno-lto)

  # What the stub and the uninstaller share: unreferenced sections dropped,
  # the C++ runtime of GCC's win32 thread model (neither starts a thread of
  # its own, and that model needs no winpthread; the tree's posix model is for
  # the tests, GoogleTest and std::thread), global new and the library's
  # throws without exceptions (base/win32/allocation.cpp, library_throws.cpp),
  # std::string's members built small, in place of the library's, and the
  # guards of statics for one thread; all built without exception handling.
  find_program(ZSETUP_MINGW_WIN32_GCC ${ZSETUP_MINGW_TRIPLE}-gcc-win32 REQUIRED)
  execute_process(COMMAND ${ZSETUP_MINGW_WIN32_GCC} -print-libgcc-file-name
                  OUTPUT_VARIABLE zsetup_win32_model_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(ZSETUP_WIN32_MODEL_LIBS "${zsetup_win32_model_libgcc}" DIRECTORY)

  function(zsetup_small_program target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/base/win32/allocation.cpp
                                     ${PROJECT_SOURCE_DIR}/base/win32/library_throws.cpp
                                     ${PROJECT_SOURCE_DIR}/base/win32/string_members.cpp
                                     ${PROJECT_SOURCE_DIR}/base/win32/static_guards.cpp)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)
    # Searched first, that model's folder gives the link its libstdc++ and libgcc.
    target_link_options(${target} PRIVATE -Wl,--gc-sections -L${ZSETUP_WIN32_MODEL_LIBS})
    # Optimised whole: code inlined and dropped across objects. In one
    # partition, since GCC 12 stops with an internal error
    # (binds_to_current_def_p) when it splits the stub's code in several.
    target_link_options(${target} PRIVATE -flto -flto-partition=one -Os)
    # The link map says which library members the program took (the
    # win32.size tests read it).
    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
    target_link_options(${target} PRIVATE -Wl,-Map,${map})
    set_property(TARGET ${target} PROPERTY ZSETUP_LINK_MAP ${map})
    # GNU ld's PE link keeps every object's copy of the same few DWARF unwind
    # CIEs: one copy of each is left, 15 KB less in each program. Only i686
    # unwinds with DWARF tables; x86_64 uses Windows' own, which have no CIEs.
    if(ZSETUP_ARCH STREQUAL "x86")
      add_custom_command(TARGET ${target} POST_BUILD
                         COMMAND ${PROJECT_SOURCE_DIR}/scripts/merge-unwind-cies $<TARGET_FILE:${target}>
                         VERBATIM)
    endif()
  endfunction()

  # Nothing the two programs run throws: a failure is handed back as a
  # value, a fault of the program ends it at its edge (FailProgram), memory
  # that runs out goes to the new handler. Their code is built without
  # exception handling, so they carry no landing pads, no unwind tables read
  # by a throw, and none of the runtime's exception machinery or the
  # unwinder (win32.size.*_links_no_unwinder fails if a link takes it back).
  # The tests linking the same libraries run as the programs do: a fault
  # thrown through them ends the test program, and the cases that expect one
  # run in the native tree.
  function(zsetup_without_exceptions)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)
    endforeach()
  endfunction()
endif()
