# SPDX-License-Identifier: MIT
# Cross-building for WebAssembly with Debian's clang 14 and its wasm32 C and C++ libraries
# (wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32, lld-14).
# That runtime has no exception support, so everything is compiled without exceptions.
set(CMAKE_SYSTEM_NAME WASI) # described in web/cmake/Platform/WASI.cmake
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/cmake")
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# The compiler cannot link a program with main(); the module is a library of exports.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
