// What a check does with a publication that is to be offered: install the update, or
// show the notice. The cycle itself arrives with the update work; these are its entry
// points.
#pragma once

// Offers, downloads and installs the update; true when its setup ran and succeeded.
bool PerformAutoUpdate();
// Shows the publication's notice.
bool PerformAutoInform();
