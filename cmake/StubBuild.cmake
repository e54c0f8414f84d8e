# Settings shared by every target of ours.

# Our own code builds without warnings; third-party code is left alone.
function(stub_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

if(STUB_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(STUB_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "STUB_FUZZ needs clang")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(WIN32)
    # Small, self-contained programs: no MinGW runtime DLLs, unused code dropped.
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--gc-sections)
    # The kernel's code is compiled for the kernel's link-time optimisation as well
    # (stub_lean_code, stub_whole_program); every other program that uses it links its
    # machine code as it is. Without this the compiler's linker plugin would optimise
    # those links too.
    add_link_options(-fno-lto)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 WINVER=0x0501)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()

# Programs of the 64-bit Windows build run under Wine. Each build folder has its own
# Wine world (X server, prefix, wineserver), so test runs of different builds never
# stop each other's.
set(STUB_WINE_ROOT ${CMAKE_BINARY_DIR}/wine)
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tests/harness/wine-run --root ${STUB_WINE_ROOT})
endif()

# The package end pointer lives at file offsets 248..255 of the kernel, so the
# PE headers of every stub build are moved from where the linker puts them to 256.
function(stub_move_pe_headers target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/pe_move_headers.py
                $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()

# The kernel and the libraries it is made of, built for size. Each setting says what it
# gives, measured on the kernel with every role (the kernel without that one setting,
# i686 / x86_64 bytes, 4 January 2027):
#
# - No C++ exceptions and no run-time type information, with the kernel's own small
#   runtime (kernel/LeanRuntime.cpp: allocation from the process heap, the library's
#   failure calls end the process): the program is single-threaded and reports failures
#   as results, so no code of ours throws or catches (a size from outside input is
#   checked before it is allocated, see support/Memory.h). Without the runtime the
#   library's exception machinery, demangler and thread support come in: 206,848 /
#   152,064 bytes. Natively the same sources build with exceptions on, for the tools.
# - -Oz, the shortest instruction forms: 1,024 / 1,536 bytes against -Os.
# - std::string and std::string_view compiled once (support/StringInstance.h), not in
#   every file that uses them: 3,584 / 2,560 bytes.
# - Intermediate code beside the machine code, for the kernel's whole-program link
#   (stub_whole_program); every other program links the machine code.
function(stub_lean_code target)
    if(WIN32)
        target_compile_options(${target} PRIVATE
            $<$<CONFIG:MinSizeRel>:-Oz>
            "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti;-fno-threadsafe-statics;-fno-sized-deallocation>"
            "$<$<COMPILE_LANGUAGE:CXX>:-include;${PROJECT_SOURCE_DIR}/src/support/StringInstance.h>"
            -fno-asynchronous-unwind-tables
            "$<$<CONFIG:MinSizeRel>:-flto;-ffat-lto-objects>")
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            # i686: the arguments of a call are pushed, not stored into an area that the
            # function reserved up front (11,264 bytes). GCC allows that only without its
            # stack probes, which it puts into functions using 4000 bytes of stack or
            # more; a function using less cannot step over the stack's guard page, so
            # none may use more: the build fails on one that does.
            target_compile_options(${target} PRIVATE
                "$<$<CONFIG:MinSizeRel>:-mno-accumulate-outgoing-args;-mno-stack-arg-probe;-Werror=stack-usage=4000>")
            # i686: the stack keeps the 4-byte alignment that 32-bit Windows promises, not
            # 16, so calls do not pad it (5,632 bytes). Windows calls our window
            # procedures with no more than that anyway; a variable that asks for more
            # alignment still gets it (the compiler aligns that function's frame).
            target_compile_options(${target} PRIVATE -mpreferred-stack-boundary=2)
        endif()
    endif()
endfunction()

# The kernel `target`, linked in the size build as one whole program of its own files and
# all of `libraries` (stub_lean_code code): the compiler sees it all at once, keeps only
# what the entry reaches (nothing else is called from outside: -fwhole-program), inlines
# a function into its one caller across files and drops what every caller passes alike
# (27,648 bytes of the i686 kernel, 37,888 of the x86_64 one, against the separate
# link, measured on 4 January 2027). The
# libraries' objects are named on the command line, not their archives: the link runs
# without the linker plugin (with it this toolchain's linker crashed on the kernel), and
# without the plugin only the objects named take part. One partition: split into
# several, GCC 12 stopped with an internal error on the library's string members.
function(stub_whole_program target)
    if(WIN32)
        foreach(library ${ARGN})
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:${library}>)
        endforeach()
        target_link_options(${target} PRIVATE
            "$<$<CONFIG:MinSizeRel>:-flto;-fwhole-program;-flto-partition=one;-fno-use-linker-plugin>")
    endif()
endfunction()

# Windows GUI program without a console window.
function(stub_gui_program target)
    target_link_options(${target} PRIVATE -mwindows)
endfunction()
