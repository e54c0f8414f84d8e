#include "HelpTexts.h"

#include <cstdio>
#include <string_view>

#include "ZlibEncoder.h"
#include "package/Token.h"

namespace {

const char kOverview[] = R"(stubpack: setup files for the Stub installer kernel

Start here:
  stubpack init --name "My App"   a commented project file (setup.ini) and a language
                                  file with every text of the setup file (English.txt)
  stubpack build setup.ini        the setup file that the project describes
  stubpack verify Setup.exe       checks it as the kernel will
  stubpack info Setup.exe         its engine, kernel, signature, settings and texts

Commands:
  build       a setup file (also a web installer and its setup file, a volume set)
  init        a project file and a language file to start from
  info        what a setup file holds; --format adds the package format's fields
  list        its files, with sizes and dates
  verify      checks it as the kernel will, every file read to its end
  extract     its files into a folder
  winget      the installer entry of a winget manifest for it
  keygen      an update key pair (signed INFO files)
  sign-info   signs an INFO file for the agents built with --update-key
  inform      an INFORM file: a notice for the installed agents
  agent-settings  the settings file a product's setup installs beside the agent
  publish     the INFO file (and its signature) of a new release, for the agents
  --version   which stubpack this is

stubpack help COMMAND (or stubpack COMMAND --help) tells a command's options;
stubpack help format tells how a setup file is laid out.
Exit status: 0 done; 1 the package is damaged or a check failed; 2 a usage error
(options, missing files, a bad project or language line).
)";

const char kBuild[] = R"(usage: stubpack build PROJECT.ini [options]
       stubpack build --stub STUB.exe --files DIR --engine NAME --output SETUP.exe [options]

A project file holds the options: each key is an option without its dashes, in the
section of its kind ([package], [configuration], [web], [languages], [volumes],
[sign]); paths are relative to the file; a switch is yes or no; quotes around a
whole value are dropped; "lang" and "finalize" may be given on several lines.
Options given on the command line override it; a switch there is --switch or
--switch=no. "stubpack init" writes a commented example.

The setup file:
  --stub STUB.exe         the installer kernel: stub.exe of the i686 build runs on
                          every Windows; the x86_64 one on 64-bit Windows only
  --files DIR             the files it carries ("\" between folders in the package)
  --output SETUP.exe, -o  the file to write, in a folder that exists, not inside DIR
  --engine NAME[*TEXT]    the setup engine: the program of DIR that the kernel starts,
                          where it extracted it, once the files are extracted.
                          Its command line: the setup file's own switches, TEXT
                          ("Setup.exe*/S"), /TH_ID=_N and /OriginExe="SETUP.exe's
                          path"; its exit code is the setup file's
  --no-engine             a package that only carries files: the kernel extracts
                          them, starts nothing and ends with exit code 1603
  --lang FILE             a language section (repeatable): a text file of
                          KEY=TEXT lines (init writes one with every key)
                            # comment            !Language=English (default: file name)
                            !Encoding=UTF-8|ANSI !CodePage=1252 (default: from Charset)
  --execution-level LEVEL the rights the setup file asks for as it starts, written
                          into the kernel's manifest: asInvoker (the kernel's own),
                          highestAvailable or requireAdministrator. The agent that
                          an installation leaves keeps asInvoker.
  --reproducible          the same inputs give the same bytes: the tokens not given
                          are made from the inputs (the kernel, the settings in
                          effect, every file's name, date and content) instead of at
                          random, and with SOURCE_DATE_EPOCH set no file is dated
                          later than it. Given tokens always give the same bytes.
                          Dates are local time: build with the same TZ everywhere.
  --finalize "COMMAND %1" run COMMAND (sh; cmd.exe on Windows) on the finished setup
                          file and on every volume before it gets its name, to sign
                          it. %1 is its path, passed as a value, never as command
                          text (sh: "$1"; cmd.exe: !STUBPACK_FILE!); %2 its volume
                          number: 1 for the setup file, 2 for .002 and on, 0 for a
                          CD-spanned launcher (the programs are 0 and 1). Repeatable.
                          A command that fails, or that changes the package rather
                          than appending a signature after it, fails the build and
                          nothing is written.

What the kernel does with it:
  --activity-bar          a moving bar while the files are extracted
  --always-inform-space   the space question before every extraction
  --run-hidden            no window, no space question, the engine started hidden
                          (as the /hide switch does)
  --creates-agent         writes the auto-update agent (--agent-exe) beside the engine
  --agent-log             the agent writes a log

Updates (the configuration block, read by the agent):
  --token TEXT            ties updates and notices to the product (random, or made by
                          --reproducible); keep it for every version
  --update-url URL        where the agent finds the INFO file: http(s)://host/folder
                          or a Windows folder (default "http://")
  --info-file NAME        the INFO file's name (".info")
  --agent-exe NAME        the agent's file name (".exe")
  --update-key PUB.pem    keygen's public key: the agent then takes only INFO files
                          that sign-info signed

Web installer:
  --web-pair WEB.exe      also writes WEB.exe, a web installer that downloads
                          SETUP.exe from --web-url (its folder on the server) and
                          runs it. Both carry the same web token (--web-token, or
                          random). WEB.exe has the language and configuration blocks
                          of SETUP.exe, no files, and SETUP.exe's name, size and
                          SHA-256: the kernel refuses any other file. --web-always and
                          --ask-before-download apply to WEB.exe; volumes do not go
                          with it. Over plain http:// the pin is what protects the
                          download: stubpack warns.
  --web-url URL           the server's folder (or a Windows folder)
  --web-token TEXT        the token the downloaded file must carry
  --web-always            download even when the file lies beside the web installer
  --ask-before-download   ask before the download
  By hand (without --web-pair): --web-installer, --web-file NAME, --web-size BYTES

Volume sets (for disks; a file may continue from one volume into the next):
  --volume-size SIZE      volumes of at most SIZE bytes (1440K, 650M, 4G)
  --volumes N             N volumes of about equal size
                          SETUP.exe is the first volume (the kernel, the header
                          blocks, the first files); SETUP.exe.002, .003 ... hold files
                          only and are no programs.
  --first-volume-001      the first volume is SETUP.exe.001 (started through
                          /SpanDiskFName1= or by an agent); no SETUP.exe is written
  --cd-spanned            with a volume set: SETUP.exe is a launcher (the kernel and
                          the header blocks) and the volumes are SETUP.exe.001, .002
                          ...; started from the disc it copies itself to the
                          temporary folder, which reads the volumes from the disc.

Compression and names:
  --level N               1 (fastest) .. 12 (smallest) for every piece; the default
                          10 gives 9 to the pieces under 64K (a third of the time for
                          1 to 5 % of their bytes). This stubpack compresses with
                          %LIBRARY%.
  --store                 no compression (stored deflate blocks, still checked)
  --piece-size SIZE       larger files become several records of this size (16M)
  --jobs N, -j            compressing threads (all cores); the output is the same
  --no-checksum           store 1234: the kernel accepts the file unchecked
  --names-codepage CP     the code page of names in the package (1252), or raw

Flags of the package format, set by the options above (stubpack help format):
  --multi-volume, --auto-update-prog, --web-installer
)";

const char kInit[] = R"(usage: stubpack init [PROJECT.ini] [--name NAME]

Writes PROJECT.ini (default setup.ini), a commented project file that builds as it
is once the kernel lies beside it as stub.exe and the product's files, with the
setup engine Setup.exe, are in product/; and English.txt beside it, a language file
with every text that the kernel shows, each with the kernel's own words and a
comment telling where it shows. NAME (default "My Product") is the window caption
(s0) and stands for the kernel's built-in name in the texts. An existing file is
never overwritten: then nothing is written.
)";

const char kInfo[] = R"(usage: stubpack info SETUP.exe [--format]

What the setup file holds: its setup engine with its arguments, the kernel's
machine (i686 runs on every Windows, x86_64 on 64-bit Windows only), whether it is
signed (and by whom, when stubpack can read it), whether the kernel checks its
checksum (not above 50 MiB), its settings, its web block and its texts.
--format adds the package format's own fields: the trailer's fields, the reserved
bytes, the required sizes, the package end pointer, where the records end.
Given the first volume of a set (or a CD-spanned launcher), it reads all volumes.
)";

const char kList[] = R"(usage: stubpack list SETUP.exe [--names-codepage CP]

Its files, with sizes and dates, and which one is the setup engine. Given the first
volume of a set, it reads all volumes.
)";

const char kVerify[] = R"(usage: stubpack verify SETUP.exe [--names-codepage CP]

Checks it as the kernel will: the checksum (stored sums of files above 50 MiB too),
the trailer, every file read to its end, every name one that the kernel writes.
Exit status 1 with the first fault named. Given the first volume of a set, it
checks all volumes.
)";

const char kExtract[] =
    R"(usage: stubpack extract SETUP.exe [-o DIR] [--ignore-checksum] [--names-codepage CP]

Its files, with their dates, into DIR (default the current folder). A name that
would leave DIR is refused, as the kernel refuses it.
  -o DIR, --output DIR    the folder to extract to
  --ignore-checksum       extract even when the checksum does not match
  --names-codepage CP     the code page of the names in the package (1252), or raw
)";

const char kWinget[] = R"(usage: stubpack winget SETUP.exe [--url URL]

Prints the installer entry of a winget manifest for SETUP.exe: its architecture
(that of the kernel), InstallerType exe, its SHA-256, the switches of a silent
installation (/quiet) and of one that shows only progress (/hide), and the
kernel's exit codes that winget should know. URL is where SETUP.exe will be
downloaded from (InstallerUrl). The engine's own exit codes reach winget
unchanged: add those that mean more than success or failure.
)";

const char kKeygen[] = R"(usage: stubpack keygen PUB.pem KEY.pem

A new update key pair (ECDSA P-256, PEM). PUB.pem goes into the setup file
(build --update-key PUB.pem); KEY.pem signs the INFO files (sign-info) and is
readable by its owner alone. An existing file is never overwritten.
Only the Linux stubpack has this command.
)";

const char kSignInfo[] =
    R"(usage: stubpack sign-info INFO --key KEY.pem [--update-file FILE] [--inform-file FILE]

Writes INFO.sig, the signature that an agent built with --update-key PUB.pem
demands beside its INFO file. Such an agent takes an UPDATE or INFORM file only
when the signed INFO file pins its SHA-256: --update-file writes the pin of FILE as
SHA256OfUpdateFile in [NewSetup], --inform-file as SHA256OfInformFile in
[AutoInform], in place of an old one; the rest of INFO stays byte for byte. A file
that INFO announces (NameOfUpdateFile, NameOfInformFile) and that is not given is
warned about. When it cannot sign, no file is changed.
Only the Linux stubpack has this command.
)";

const char kInform[] =
    R"(usage: stubpack inform OUT (--body FILE | --text TEXT) (--token TEXT | --from SETUP.exe)
                       [--scrambled] [--force]

Writes OUT, the INFORM file of a notice: its body (shown as it is, no mark-up) with
the token the agents check, the package token of SETUP.exe (a setup file of
stubpack) or TEXT; --scrambled stores it in the "Scrambled=01" form; never over an
existing file without --force.
)";

const char kAgentSettings[] =
    R"(usage: stubpack agent-settings [PROJECT.ini | SETUP.exe] --program-name NAME --version N
                [-o DIR] [--info-file NAME] [--target-dir DIR] [--shared-dir DIR]
                [--aux-dir DIR] [--check-every TIME] [--reask-every TIME]
                [--start-up-link PATH] [--check-link PATH] [--texts FILE]

Writes DIR/NAME.original (DIR default .), the file a product's setup installs beside
the agent: the installed version, the folders (TargetDir is <InstallDir>), the
shortcuts an update may remove, the schedule (--check-every: 1d by default, seconds
or 30m, 12h, 7d; start: at every start of the agent; never: only when asked with
/TEST=2; --reask-every: 7d, an offer refused is made again; never), and every text of
the agent's boxes in English, naming the product. Its name comes from the agent's
INFO file (info-file of the project file or setup file, or --info-file). --texts: a
language file (as --lang) with texts of your own: s2 to s35, BtnText, Error,
Confirm, Attention, Charset, FontName, FontSize.
)";

const char kPublish[] = R"(usage: stubpack publish SETUP.exe --version N [--from FIRST.exe | --token TEXT]
                [--key KEY.pem] [-o INFO] [--url URL] [--stamp N]
                [--program-name NAME] [--running-process PATH]
                [--shut-down ask|close|quit|terminate|none] [--valid-versions 3,4]
                [--rollout-percent N] [--confirm-download] [--notice-download]
                [--confirm-install] [--notice-install] [--background]
                [--inform-finish] [--restart] [--remove-start-up-link]
                [--remove-check-link]

Writes the INFO file of a release beside SETUP.exe (named as the agents fetch it), and
with --key its signature: version N, a stamp made from the rest (any change is
offered again), SETUP.exe's name, size and SHA-256 pin, from --url (default: the
update-url). --from (a setup file or agent of the installed product) or --token:
SETUP.exe must carry that token, and --from's agents say where they look and whether
they demand a signature. --running-process (with path macros, as
<InstallDir>\MyApp.exe) is stopped as --shut-down says, and with --restart started
again. --confirm-*: ask before the download or the installation (--notice-*: only
tell); --background: no setup window; --inform-finish: say when it is installed;
--remove-*: the product's shortcuts go with a successful update; --rollout-percent:
the share of the agents that take the offer.
)";

const char kFormat[] = R"(How a setup file is laid out

SETUP.exe is the kernel (a Windows program) with the package appended: the header
blocks (the language block, the configuration block and, when given, the web block),
then one record per file piece, then a 74-byte trailer. A record is a signed 32-bit
length L and |L| bytes: a zlib stream when L > 0, stored bytes otherwise; its content
is the header text (the record's name and DOS date, the engine's name marked "*"), a
byte 0, and the file's bytes.

The kernel must have its PE header at offset 256: bytes 248..255 hold the package
end pointer (the offset just past the trailer), which finds the package even when a
code signature follows it. The checksum is a sum of the file's little-endian words
before the trailer (from offset 512 up to the end pointer in a program); the kernel
checks it only for files up to 50 MiB; 1234 means not computed.

Trailer bytes 64..69: reserved, the flags (bit 0 always-inform-space, 1 multi-volume,
2 cd-spanned, 3 activity-bar, 4 agent-log), the web installer, ask before the
download, creates an agent, is an auto-update agent. Then the trailer's size.

Tokens are stored scrambled: bytes as hexadecimal digit pairs ("0"-"9", "A"-"F"),
each character raised by the token shift 0x%02X (%d), so "0" is stored as "%c".

stubpack info --format shows each of these fields of a setup file.
)";

struct CommandHelp {
    std::string_view command;
    const char* text;
};

const CommandHelp kCommandHelp[] = {
    {"build", kBuild},        {"init", kInit},       {"info", kInfo},     {"list", kList},
    {"verify", kVerify},      {"extract", kExtract}, {"winget", kWinget}, {"keygen", kKeygen},
    {"sign-info", kSignInfo}, {"inform", kInform},
    {"agent-settings", kAgentSettings}, {"publish", kPublish},
};

} // namespace

void PrintOverview() {
    std::fputs(kOverview, stdout);
}

bool PrintHelp(std::string_view topic) {
    if (topic == "format") {
        std::printf(kFormat, kTokenShift, kTokenShift, '0' + kTokenShift);
        return true;
    }
    for (const CommandHelp& help : kCommandHelp) {
        if (help.command != topic) continue;
        std::string text = help.text;
        const size_t library = text.find("%LIBRARY%");
        if (library != std::string::npos) text.replace(library, 9, ZlibEncoder::Library());
        std::fputs(text.c_str(), stdout);
        return true;
    }
    return false;
}

bool HasHelp(std::string_view command) {
    for (const CommandHelp& help : kCommandHelp)
        if (help.command == command) return true;
    return false;
}
