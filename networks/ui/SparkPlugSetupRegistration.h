#pragma once
// The Sparkplug B setup as a part of the project: its ".spa" file written at
// creation and save, read at open, forgotten at close; the uses and
// cross-reference entries of its published tags; its file sent with the
// download as "SPARKP.DAT"; the "Sparkplug Setup" sheet as its editor.

/// Registers the part, its producer of usage entries, its transfer and its sheet.
void RegisterSparkPlugSetup();
