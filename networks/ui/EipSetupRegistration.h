#pragma once
// The EtherNet/IP setup as a part of the project: its ".eth" file written at
// creation and save, read at open, forgotten at close; its tag uses and
// cross-reference entries; its check before a download and on the verify
// command; its tables sent with the download.

/// Registers the part, its producer of usage entries and its transfer.
void RegisterEipSetup();
