/* Added to the linker's own script for the kernel. Nothing in the kernel unwinds the
   stack through DWARF tables (it is built without exceptions and links no unwinder), so
   the tables that prebuilt runtime objects bring along are left out. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) *(.eh_frame.*) }
}
INSERT BEFORE .text;
