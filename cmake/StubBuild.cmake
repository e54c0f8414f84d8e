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

# Passes of -Oz that make the kernel larger, each measured alone on the x86_64 kernel
# (whole-program link): partial inlining copies the head of a function into each of its
# callers (176 bytes); partial redundancy elimination adds a computation to the paths
# that lack it so as to drop it from a later point (112); loop header copying puts a
# second test before each loop (80); hot and cold partitioning moves a function's rare
# paths into a part of their own, reached by jumps both ways (48); code hoisting (32).
# Code whose speed matters turns them on again (STUB_SPEED_PASSES, the inflater).
set(STUB_SIZE_PASSES -fno-partial-inlining -fno-tree-pre -fno-tree-ch
    -fno-reorder-blocks-and-partition -fno-code-hoisting)
list(TRANSFORM STUB_SIZE_PASSES REPLACE "^-fno-" "-f" OUTPUT_VARIABLE STUB_SPEED_PASSES)

# The kernel and the libraries it is made of are built for Windows without C++
# exceptions: the program is small, single-threaded and reports failures as results,
# so no code of ours throws or catches (a size from outside input is checked before it
# is allocated, see support/Memory.h); none asks for an object's type at run time
# either, so no type information is compiled in. Natively the same sources build with
# exceptions on, for the tools that use the standard library freely.
#
# Their code is also kept from being copied per file: std::string is compiled once
# (support/StringInstance.h), which still pays in the kernel's whole-program link (2.5
# KB of the x86_64 kernel). Reduced-argument variants of functions (IPA-SRA: unused
# arguments dropped, the parts of a value or of what a reference points to passed
# instead of the whole) do pay there: 464 bytes less on x86_64, 732 on i686, against
# the build without them. The size build (MinSizeRel) also picks the shortest
# instruction forms (-Oz); code whose speed matters says so where it is built (the
# inflater). Our C++ code is not jump-threaded in that build: the threading copies
# whole blocks of a function for each path of a condition tested twice, as a function
# with several modes has.
#
# Their variables share sections (-fno-data-sections): given a section each, a variable
# that starts as zeros lands in the file's initialised data with its zeros written out;
# together they go to .bss, which takes no room in the file. The few constants that
# nothing uses then stay in, fewer bytes than those zeros.
function(stub_lean_code target)
    if(WIN32)
        target_compile_options(${target} PRIVATE
            $<$<CONFIG:MinSizeRel>:-Oz>
            $<$<AND:$<CONFIG:MinSizeRel>,$<COMPILE_LANGUAGE:CXX>>:-fno-thread-jumps>
            "$<$<CONFIG:MinSizeRel>:${STUB_SIZE_PASSES}>"
            "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti;-fno-threadsafe-statics;-fno-sized-deallocation>"
            "$<$<COMPILE_LANGUAGE:CXX>:-include;${PROJECT_SOURCE_DIR}/src/support/StringInstance.h>"
            -fno-asynchronous-unwind-tables -fno-data-sections
            # For the kernel's link (stub_whole_program), beside the machine code.
            "$<$<CONFIG:MinSizeRel>:-flto;-ffat-lto-objects>")
        # On i686 the size build pushes the arguments of a call instead of storing them
        # into an area the function reserved up front: shorter code. GCC allows that only
        # without its stack probes, which it puts into functions using 4000 bytes of stack
        # or more. A function using less cannot step over the stack's guard page, so none
        # may use more: the build fails on one that does, or that takes stack by a size
        # known only at run time.
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            target_compile_options(${target} PRIVATE
                "$<$<CONFIG:MinSizeRel>:-mno-accumulate-outgoing-args;-mno-stack-arg-probe;-Werror=stack-usage=4000>")
            # The stack keeps the 4-byte alignment that 32-bit Windows promises, not 16:
            # Windows calls our window procedures and threads with no more than that
            # anyway, and without it every call pads the stack before pushing its
            # arguments (about 5.5 KB). A variable that asks for more alignment still
            # gets it: the compiler then aligns that function's frame itself.
            target_compile_options(${target} PRIVATE -mpreferred-stack-boundary=2)
            # A frame pointer: a local reached through it needs no index byte, as one
            # reached through the stack pointer does (128 bytes less code in the
            # whole-program link).
            target_compile_options(${target} PRIVATE
                "$<$<CONFIG:MinSizeRel>:-fno-omit-frame-pointer>")
            # Data aligned as the ABI asks: an array of 32 bytes or more is otherwise
            # aligned to 32, and the assembler pads every file's constants to that.
            target_compile_options(${target} PRIVATE -malign-data=abi)
        else()
            # The small code model: the link refuses implicit imports of data (see the
            # kernel's link options), and for those alone the default medium model reaches
            # every variable of another file through a pointer of its own. Data aligned as
            # the ABI asks, not to 32 bytes for arrays of 32 and more.
            target_compile_options(${target} PRIVATE -mcmodel=small -malign-data=abi)
            # The stack is 16-byte aligned at every call on x86_64 Windows: the ABI
            # requires it, and the system calls our window procedures and threads so. This
            # compiler assumes otherwise by default (-mstackrealign) and gives every
            # function with a 16-byte local (a text, a view) a frame pointer and a
            # realignment of its stack (206 functions of the kernel).
            target_compile_options(${target} PRIVATE -mincoming-stack-boundary=4)
            # Unaligned 16-byte moves tuned as slow: the compiler's costs then favour
            # general registers for 16-byte values such as text views, and its choices
            # (which copies, which inlining) give 192 bytes less code, spread over many
            # functions (measured on the whole-program kernel; the largest: the text
            # concatenations, ReplaceAll, the scrambling).
            target_compile_options(${target} PRIVATE
                "$<$<CONFIG:MinSizeRel>:-mtune-ctrl=^sse_unaligned_load_optimal,^sse_unaligned_store_optimal>")
            # A frame pointer. A function whose locals take more than 128 bytes reaches
            # most of them at 4-byte displacements from the stack pointer; with a frame
            # pointer and Windows unwind data (which the kernel's link then drops, see
            # scripts/kernel_link_script.py) GCC points it 128 bytes into the frame, so that
            # 256 bytes of locals are reached at 1-byte displacements. In the whole-program
            # link (stub_whole_program) most code is inlined into functions with large
            # frames: 1.6 KB less code than without, against 2.3 KB when only the files
            # with the largest frames had one in the separate link.
            target_compile_options(${target} PRIVATE
                "$<$<CONFIG:MinSizeRel>:-fno-omit-frame-pointer;-fasynchronous-unwind-tables>")
            # On x86_64 the functions and constants of the objects' machine code are
            # packed end to end instead of each padded to 16 bytes (see the launcher). The
            # kernel's whole-program link makes its code anew and does not pack it: there
            # only its 32 named constants and 7 shared functions are padded so.
            set(launcher ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/packed_code_compile.py)
            set_target_properties(${target} PROPERTIES C_COMPILER_LAUNCHER "${launcher}"
                                                       CXX_COMPILER_LAUNCHER "${launcher}")
        endif()
    endif()
endfunction()

# The kernel `target`, linked in the size build as one whole program of its own files and
# all of `libraries` (stub_lean_code code): the compiler sees it all at once, keeps only
# what the entry reaches (nothing else is called from outside: -fwhole-program), inlines
# a function into its one caller across files and drops what every caller passes alike
# (12 KB of the x86_64 kernel, 8 KB of the i686 one, against the separate link). The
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
