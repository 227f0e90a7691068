# Every dependency comes from Debian's archive; ./dev setup installs them.
# GoogleTest from Debian's sources, built for this tree.
set(ZSETUP_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
if(ZSETUP_WIN32)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(${ZSETUP_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# A library ./dev setup cross-built for mingw into PREFIX: its static archive
# and headers, taken from the prefix on every configure, never cached, so a
# new prefix (other build options) never links the old library.
function(zsetup_mingw_static_dep target prefix archive)
  if(NOT EXISTS ${prefix}/lib/${archive})
    message(FATAL_ERROR "no ${prefix}/lib/${archive}: run ./dev setup")
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${prefix}/include)
  target_link_libraries(${target} INTERFACE ${prefix}/lib/${archive})
endfunction()

# zlib, libjpeg (libjpeg-turbo) and liblzma (xz-utils): Debian's for the
# host, cross-built from Debian's sources by ./dev setup for mingw.
if(ZSETUP_WIN32)
  # ./dev setup prints the prefixes it made; ./dev passes the tree's own.
  set(ZSETUP_ZLIB_PREFIX "" CACHE PATH "mingw zlib install for this tree's target")
  set(ZSETUP_JPEG_PREFIX "" CACHE PATH "mingw libjpeg-turbo install for this tree's target")
  set(ZSETUP_LZMA_PREFIX "" CACHE PATH "mingw liblzma install for this tree's target")
  zsetup_mingw_static_dep(zlib_dep "${ZSETUP_ZLIB_PREFIX}" libz.a)
  zsetup_mingw_static_dep(jpeg_dep "${ZSETUP_JPEG_PREFIX}" libjpeg.a)
  zsetup_mingw_static_dep(lzma_dep "${ZSETUP_LZMA_PREFIX}" liblzma.a)
  # Linked statically: lzma.h would otherwise import its functions from a DLL.
  target_compile_definitions(lzma_dep INTERFACE LZMA_API_STATIC)
else()
  find_package(ZLIB REQUIRED)
  add_library(zlib_dep INTERFACE)
  target_link_libraries(zlib_dep INTERFACE ZLIB::ZLIB)
  find_package(JPEG REQUIRED)
  add_library(jpeg_dep INTERFACE)
  target_link_libraries(jpeg_dep INTERFACE JPEG::JPEG)
  find_package(LibLZMA REQUIRED)
  add_library(lzma_dep INTERFACE)
  target_link_libraries(lzma_dep INTERFACE LibLZMA::LibLZMA)
endif()

# toml++ and CLI11 are header-only (libtomlplusplus-dev, libcli11-dev). Their
# headers are copied into the tree so the mingw build can use them without
# putting the host's /usr/include on its path.
set(ZSETUP_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
foreach(dir toml++ CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run ./dev setup")
  endif()
  file(COPY /usr/include/${dir} DESTINATION ${ZSETUP_THIRD_PARTY_INCLUDE})
endforeach()
add_library(toml_dep INTERFACE)
target_include_directories(toml_dep SYSTEM INTERFACE ${ZSETUP_THIRD_PARTY_INCLUDE})
add_library(cli11_dep INTERFACE)
target_include_directories(cli11_dep SYSTEM INTERFACE ${ZSETUP_THIRD_PARTY_INCLUDE})
