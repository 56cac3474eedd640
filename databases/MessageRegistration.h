#pragma once
// Joins the message databases to the editor: the PLC message database file
// with the project's creation, opening, saving and closing and with the tag
// usage index, the panel message database with the closing, and the texts.

/// Called once at start-up.
void RegisterMessageDatabases();
