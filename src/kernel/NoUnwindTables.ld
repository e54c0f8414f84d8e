/* Added to the linker's own script for the kernel: no unwind tables. The kernel's own
   code is built without them (no exceptions, -fno-asynchronous-unwind-tables) and
   links no unwinder; what is left comes with a few prebuilt runtime objects (libgcc's
   64-bit division, MinGW's __main, strnlen, ...): the DWARF tables of i686 and, on
   x86_64, the function table (.pdata) with its unwind data (.xdata), which would
   cover those few functions only, and those that the files built with a frame pointer
   get (see stub_framed_sources). Each of them costs a section of the file. */
SECTIONS
{
  /DISCARD/ : {
    *(.eh_frame) *(.eh_frame.*)
    *(.pdata) *(.pdata$*) *(.pdata.*) *(.xdata) *(.xdata$*) *(.xdata.*)
  }
}
INSERT BEFORE .text;
