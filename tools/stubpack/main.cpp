// stubpack: builds, inspects, checks and unpacks the setup files of the Stub kernel.
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "SystemFiles.h"
#include "ToolError.h"
#include "ZlibEncoder.h"
#include "package/Token.h"

#ifndef STUBPACK_VERSION
#define STUBPACK_VERSION "0"
#endif

namespace {

const char kHelp[] = R"(stubpack: setup files for the Stub installer kernel

usage:
  stubpack build --stub STUB.exe --files DIR --output SETUP.exe [options]
  stubpack build PROJECT.ini [options]    the options from a project file; those
                                          given here override it
  stubpack init [PROJECT.ini]             writes a commented example project file
                                          (setup.ini), never over an existing file
  stubpack info SETUP.exe                 everything the package's descriptor holds
  stubpack list SETUP.exe                 its files, with sizes and dates
  stubpack verify SETUP.exe               checksum, magic, every record readable; of
                                          an agent that a setup wrote beside its
                                          product (no files), what the kernel reads
  stubpack extract SETUP.exe [-o DIR]     its files, with their dates, into DIR (default .)
  stubpack keygen PUB.pem KEY.pem         a new update key pair (ECDSA P-256, PEM); KEY.pem
                                          is readable by its owner alone; never over an
                                          existing file
  stubpack sign-info INFO --key KEY.pem [--update-file FILE] [--inform-file FILE]
                                          writes INFO.sig, the signature that an agent
                                          built with --update-key PUB.pem demands beside
                                          its INFO file. Such an agent takes an UPDATE or
                                          INFORM file only when the signed INFO file pins
                                          its SHA-256: --update-file writes the pin of
                                          FILE as SHA256OfUpdateFile in [NewSetup],
                                          --inform-file as SHA256OfInformFile in
                                          [AutoInform], in place of an old one; the rest
                                          of INFO stays byte for byte. A file that INFO
                                          announces (NameOfUpdateFile, NameOfInformFile)
                                          and that is not given is warned about. When it
                                          cannot sign, no file is changed.
  stubpack inform OUT (--body FILE | --text TEXT) (--token TEXT | --from SETUP.exe)
                  [--scrambled] [--force]
                                          writes OUT, the INFORM file of a notice: its
                                          body (shown as it is, no mark-up) with the
                                          token the agents check, the package token of
                                          SETUP.exe (a setup file of stubpack) or TEXT;
                                          --scrambled stores it in the "Scrambled=01"
                                          form; never over an existing file without
                                          --force
  stubpack agent-settings [PROJECT.ini | SETUP.exe] --program-name NAME --version N
                  [-o DIR] [--info-file NAME] [--target-dir DIR] [--shared-dir DIR]
                  [--aux-dir DIR] [--check-every TIME] [--reask-every TIME]
                  [--start-up-link PATH] [--check-link PATH] [--texts FILE]
                                          writes DIR/NAME.original (DIR default .), the
                                          file a product's setup installs beside the
                                          agent: the installed version, the folders
                                          (TargetDir is <InstallDir>), the shortcuts an
                                          update may remove, the schedule (--check-every:
                                          1d by default, seconds or 30m, 12h, 7d; start:
                                          at every start of the agent; never: only when
                                          asked with /TEST=2; --reask-every: 7d, an offer
                                          refused is made again; never), and every text
                                          of the agent's boxes in English, naming the
                                          product. Its name comes from the agent's INFO
                                          file (info-file of the project file or setup
                                          file, or --info-file). --texts: a language file
                                          (as --lang) with texts of your own: s2 to s35,
                                          BtnText, Error, Confirm, Attention, Charset,
                                          FontName, FontSize
  stubpack publish SETUP.exe --version N [--from FIRST.exe | --token TEXT]
                  [--key KEY.pem] [-o INFO] [--url URL] [--stamp N]
                  [--program-name NAME] [--running-process PATH]
                  [--shut-down ask|close|quit|terminate|none] [--valid-versions 3,4]
                  [--rollout-percent N] [--confirm-download] [--notice-download]
                  [--confirm-install] [--notice-install] [--background]
                  [--inform-finish] [--restart] [--remove-start-up-link]
                  [--remove-check-link]
                                          writes the INFO file of a release beside
                                          SETUP.exe (named as the agents fetch it), and
                                          with --key its signature: version N, a stamp
                                          made from the rest (any change is offered
                                          again), SETUP.exe's name, size and SHA-256
                                          pin, from --url (default: the update-url).
                                          --from (a setup file or agent of the installed
                                          product) or --token: SETUP.exe must carry that
                                          token, and --from's agents say where they look
                                          and whether they demand a signature.
                                          --running-process (with path macros, as
                                          <InstallDir>\MyApp.exe) is stopped as
                                          --shut-down says, and with --restart started
                                          again. --confirm-*: ask before the download or
                                          the installation (--notice-*: only tell);
                                          --background: no setup window; --inform-finish:
                                          say when it is installed; --remove-*: the
                                          product's shortcuts go with a successful update
  stubpack --version
  Given the first volume of a set (or a CD-spanned launcher), info, list, verify and
  extract read all its volumes.

project file: an INI file; each key is a build option without its dashes, in the
section of its kind ([package], [configuration], [web], [languages], [volumes],
[sign]); paths are relative to the file; a switch is yes or no; "lang" and
"finalize" may be given on several lines. "stubpack init" writes an example.
On the command line a switch may also be given as --switch=no.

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
                          --run-hidden, --update-key PUB.pem (keygen's public key:
                          the agent then takes only INFO files signed by sign-info)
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
  --execution-level LEVEL the rights the setup file asks for as it starts, written
                          into the kernel's manifest: asInvoker (the kernel's own),
                          highestAvailable or requireAdministrator. The agent that
                          an installation leaves keeps asInvoker.
  --store                 no compression
  --level N               1 (fastest) .. 12 (smallest); default 10, and 9 for pieces
                          under 64K; this stubpack compresses with %s (zlib
                          stops at level 9)
  --piece-size SIZE       larger files become several records of this size (16M)
  --jobs N                compressing threads (all cores); the output is the same
  --no-checksum           store 1234: the kernel accepts the file unchecked
  --reproducible          the same inputs give the same bytes: the tokens not given
                          are made from the inputs (the kernel, the options, every
                          file's name, date and content) instead of at random, and
                          with SOURCE_DATE_EPOCH set no file is dated later than it.
                          Given tokens always give the same bytes. Dates are local
                          time: build with the same time zone (TZ) everywhere.
  --finalize "COMMAND %%1" run COMMAND (sh; cmd.exe on Windows) on the finished setup
                          file and on every volume before it gets its name, %%1 being
                          its path: to sign it. Repeatable. The path is passed as a
                          value, never as command text (sh: "$1"; cmd.exe: delayed
                          expansion of !STUBPACK_FILE!). A command that fails, or
                          that changes the package rather than appending a signature
                          after it, fails the build and nothing is written.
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
                          list, verify and extract take it too, and verify and
                          extract check each name as it reads in that code page

The stub must have its PE header at offset 256: bytes 248..255 hold the package end
pointer, which finds the package even when a signature follows it.

Tokens are stored scrambled: bytes as hexadecimal digit pairs ("0"-"9", "A"-"F"),
each character raised by the token shift 0x%02X (%d), so "0" is stored as "%c".

exit status: 0 done; 1 the package is damaged or a check failed; 2 a usage error
(options, missing files, a bad stub, a bad language line).
)";

#if defined(_WIN64)
const char kPlatform[] = "Windows x86_64";
#elif defined(_WIN32)
const char kPlatform[] = "Windows x86";
#elif defined(__x86_64__)
const char kPlatform[] = "Linux x86_64";
#else
const char kPlatform[] = "Linux";
#endif

} // namespace

int main(int argc, char** argv) {
    UseSystemLibrariesOnly();
    PrepareConsole();
    const Arguments arguments = ProgramArguments(argc, argv);
    if (arguments.size() < 2 || arguments[1] == "--help" || arguments[1] == "-h" ||
        arguments[1] == "help") {
        std::printf(kHelp, ZlibEncoder::Library(), kTokenShift, kTokenShift, '0' + kTokenShift);
        return arguments.size() < 2 ? kExitUsage : 0;
    }
    const std::string& command = arguments[1];
    if (command == "--version" || command == "version") {
        std::printf("stubpack %s (%s, compresses with %s %s)\n", STUBPACK_VERSION, kPlatform,
                    ZlibEncoder::Library(), ZlibEncoder::LibraryVersion());
        return 0;
    }
    if (command == "build") return RunBuild(arguments, 2);
    if (command == "init") return RunInit(arguments, 2);
    if (command == "info") return RunInfo(arguments, 2);
    if (command == "list") return RunList(arguments, 2);
    if (command == "verify") return RunVerify(arguments, 2);
    if (command == "extract") return RunExtract(arguments, 2);
    if (command == "keygen") return RunKeygen(arguments, 2);
    if (command == "sign-info") return RunSignInfo(arguments, 2);
    if (command == "inform") return RunInform(arguments, 2);
    if (command == "agent-settings") return RunAgentSettings(arguments, 2);
    if (command == "publish") return RunPublish(arguments, 2);
    return Report(UsageError("unknown command \"" + command + "\" (see stubpack --help)"));
}
