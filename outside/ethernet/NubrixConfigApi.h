#pragma once
/* The configuration entry points of the maker's Ethernet library that the
 * updater drives (looked up by name on each call). The configuration they
 * exchange is the library's own bytes: here the text of its configuration
 * ("DEVICE address port" and address lines, as Nubrix_SetConfiguration reads). */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define NUBRIX_EXPORT_SET_LANGUAGE "SetLanguage"
#define NUBRIX_EXPORT_INIT_COMM_CONFIG "QvInitCommConfig"
#define NUBRIX_EXPORT_SEND_COMM_CONFIG_DATA "QvSendCommConfigData"
#define NUBRIX_EXPORT_EDIT_COMM_CONFIG "QvEditCommConfig"
#define NUBRIX_EXPORT_SEND_CONFIG_FILE_SIZE "QvSendConfigFileSize"
#define NUBRIX_EXPORT_ARCHIVE_COMM_CONFIG_DATA "QvArchiveCommConfigData"
#define NUBRIX_EXPORT_COMMIT_TO_PANEL "QvCommitToPanel"

typedef void (*NubrixSetLanguageFn)(int32_t language);
/** Sets up a fresh configuration; nonzero when it did. */
typedef int32_t (*NubrixInitCommConfigFn)(void);
/** Takes stored configuration bytes; nonzero when it took them. */
typedef int32_t (*NubrixSendCommConfigDataFn)(const uint8_t* data, uint32_t size);
/** Lets the user confirm the configuration (parent window, mode 3); nonzero when confirmed. */
typedef int32_t (*NubrixEditCommConfigFn)(int32_t parent, int32_t mode);
/** Size in bytes of the configuration to archive. */
typedef uint16_t (*NubrixSendConfigFileSizeFn)(void);
/** Copies the configuration into the buffer (of the size above); nonzero on success. */
typedef int32_t (*NubrixArchiveCommConfigDataFn)(uint8_t* buffer);
/** Puts the configuration in use for the panel; nonzero when it is. */
typedef int32_t (*NubrixCommitToPanelFn)(void);

#ifdef __cplusplus
}
#endif
