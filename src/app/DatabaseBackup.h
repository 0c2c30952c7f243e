#pragma once
class QWidget;

// "İşlemler ▸ Yedekle" of the main window: a consistent copy of the embedded database
// (the data that still sits in the -wal file included) to a file the manager names.
// Throws UserError on SQL Server and zdb::DbError when the copy fails.
void backupDatabase(QWidget *parent);
