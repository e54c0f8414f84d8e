// Writes a package split into volumes: the first volume holds the kernel, the header
// blocks and the first records; each further volume (BASE.002, BASE.003 ...) holds
// records only. Every volume has its own trailer and checksum; all but the last are
// marked as followed by another. A file may continue from one volume into the next as
// records of the same name.
//
// For a CD-spanned set the output file itself is a launcher: the kernel, the header
// blocks and a trailer with the CD-spanned flag, without records. Started from the
// disc it copies itself to the temporary folder and the copy reads OUTPUT.001,
// OUTPUT.002 ... from the disc; its own header blocks give it its language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PackageWriter.h"
#include "ToolError.h"

struct VolumeLayout {
    uint64_t volumeSize = 0; // most bytes of a volume file, or 0
    int volumeCount = 0;     // the number of volumes wanted, or 0
    bool firstIs001 = false; // the first volume is BASE.001 rather than the output itself
    bool cdSpanned = false;  // the output is a launcher and the volumes are BASE.001 ...

    bool Splits() const { return volumeSize > 0 || volumeCount > 0; }
};

struct WrittenVolume {
    std::string path;
    uint64_t size = 0;
    uint64_t records = 0;
};

// Lowers the plan's piece size so that the split can be made: every record fits a
// volume of the given size (with some choice where to cut), or the package has
// enough records for the given count. A size too small for the kernel, the header
// blocks and one record is a usage error.
Outcome FitPiecesToVolumes(const VolumeLayout& layout, uint64_t stubSize, PackagePlan& plan);

// Writes the volume set (and the launcher of a CD-spanned set) named after
// `outputPath`; nothing is left when it fails.
Outcome WriteVolumeSet(const PackagePlan& plan, const VolumeLayout& layout,
                       const std::string& outputPath, PackageSummary& summary,
                       std::vector<WrittenVolume>& written);
