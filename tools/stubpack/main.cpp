// stubpack: builds, inspects, checks and unpacks the setup files of the Stub kernel.
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "ToolError.h"
#include "ZlibEncoder.h"
#include "package/Token.h"

namespace {

const char kHelp[] = R"(stubpack: setup files for the Stub installer kernel

usage:
  stubpack build --stub STUB.exe --files DIR --output SETUP.exe [options]
  stubpack info SETUP.exe                 everything the package's descriptor holds
  stubpack list SETUP.exe                 its files, with sizes and dates
  stubpack verify SETUP.exe               checksum, magic, every record readable
  stubpack extract SETUP.exe [-o DIR]     its files, with their dates, into DIR (default .)
  Given the first volume of a set (or a CD-spanned launcher), info, list, verify and
  extract read all its volumes.

build: the files of DIR become the package's records ("\" between folders); the
setup engine's record comes first.
  --engine NAME[*TEXT]    the setup engine, a file of DIR; TEXT after "*" is extra
                          command-line text for it ("Setup.exe*/S")
  --lang FILE             a language section (repeatable); a text file:
                            # comment            !Language=English (default: file name)
                            !Encoding=UTF-8|ANSI !CodePage=1252 (default: from Charset)
                            NAME=VALUE           (Charset=0, FontName=Tahoma, s0=..., ...)
  configuration block:    --update-url URL (default "http://"), --info-file NAME
                          (".info"), --agent-exe NAME (".exe"), --token TEXT (random),
                          --run-hidden
  web block (when any is given): --web-url URL, --web-file NAME, --web-always,
                          --web-token TEXT (random), --web-size BYTES
  --web-pair WEB.exe      also writes WEB.exe, a web installer that downloads
                          SETUP.exe from --web-url (the server's folder; a trailing
                          "/" is dropped) and runs it. Both carry the same web token
                          (--web-token, or random). WEB.exe has the language and
                          configuration blocks of SETUP.exe, no records, the web
                          installer flag, and a web block naming SETUP.exe with its
                          size and SHA-256: the kernel refuses any other file.
                          --web-always and --ask-before-download apply to WEB.exe;
                          --web-file and --web-size are filled in; volumes do not go
                          with it. Over plain http:// the pin is what protects the
                          download: stubpack warns.
  trailer flags:          --always-inform-space, --multi-volume, --cd-spanned,
                          --activity-bar, --agent-log
  trailer bytes 66-69:    --web-installer, --ask-before-download, --creates-agent,
                          --auto-update-prog
  --store                 no compression
  --level N               1 (fastest) .. 12 (smallest); default 10, and 9 for pieces
                          under 64K; this stubpack compresses with %s (zlib
                          stops at level 9)
  --piece-size SIZE       larger files become several records of this size (16M)
  --jobs N                compressing threads (all cores)
  --no-checksum           store 1234: the kernel accepts the file unchecked
  volume sets (for disks; the records are cut at piece boundaries, so a file may
  continue from one volume into the next as records of the same name):
  --volume-size SIZE      volumes of at most SIZE bytes (1440K, 650M, 4G)
  --volumes N             N volumes of about equal size
                          SETUP.exe is the first volume (the kernel, the header blocks,
                          the first records); SETUP.exe.002, .003 ... hold records only.
                          Each has its own trailer and checksum; all but the last carry
                          the multi-volume flag.
  --first-volume-001      the first volume is SETUP.exe.001 (started through
                          /SpanDiskFName1= or by an agent); no SETUP.exe is written
  --cd-spanned            with a volume set: SETUP.exe is a launcher (the kernel, the
                          header blocks, a trailer with the CD-spanned flag, no records)
                          and the volumes are SETUP.exe.001, .002 ...; started from the
                          disc it copies itself to the temporary folder as Y_SETUP.exe,
                          which reads the volumes from the disc with its own language.
                          Without a volume set it only sets the flag.
  --names-codepage CP     the code page of names in the package (1252), or raw;
                          list and extract take it too

The stub must have its PE header at offset 256: bytes 248..255 hold the package end
pointer, which finds the package even when a signature follows it.

Tokens are stored scrambled: bytes as hexadecimal digit pairs ("0"-"9", "A"-"F"),
each character raised by the token shift 0x%02X (%d), so "0" is stored as "%c".

exit status: 0 done; 1 the package is damaged or a check failed; 2 a usage error
(options, missing files, a bad stub, a bad language line).
)";

} // namespace

int Report(const ToolError& error) {
    std::fprintf(stderr, "stubpack: %s\n", error.message.c_str());
    return error.status;
}

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") ||
        !std::strcmp(argv[1], "help")) {
        std::printf(kHelp, ZlibEncoder::Library(), kTokenShift, kTokenShift, '0' + kTokenShift);
        return argc < 2 ? kExitUsage : 0;
    }
    const char* command = argv[1];
    if (!std::strcmp(command, "build")) return RunBuild(argc, argv, 2);
    if (!std::strcmp(command, "info")) return RunInfo(argc, argv, 2);
    if (!std::strcmp(command, "list")) return RunList(argc, argv, 2);
    if (!std::strcmp(command, "verify")) return RunVerify(argc, argv, 2);
    if (!std::strcmp(command, "extract")) return RunExtract(argc, argv, 2);
    return Report(
        UsageError(std::string("unknown command \"") + command + "\" (see stubpack --help)"));
}
