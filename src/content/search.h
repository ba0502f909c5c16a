#pragma once

// F3: a case-sensitive search through the content database; a hit goes to CLIP.TXT.
void SearchContent();
