#pragma once

// Qt's own dialogs (message-box buttons, file and print dialogs) in Turkish: "Evet",
// "Hayır", "Tamam" instead of "Yes", "No", "OK". False when Qt's Turkish catalogue is not
// installed; the dialogs then stay in English and nothing else changes.
bool installQtTranslations();
