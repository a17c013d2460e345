[MySQL]
ALTER TABLE CHILD ADD Note VARCHAR(30)  NULL;

[MySQL reverse]
ALTER TABLE CHILD DROP COLUMN Note;

[SQLServer]
ALTER TABLE [Child] ADD [Note] varchar(30)  NULL;

[SQLServer reverse]
ALTER TABLE [Child] DROP COLUMN Note;

[Oracle]
ALTER TABLE "CHILD" ADD ("NOTE" VARCHAR2(30)  NULL);

[Oracle reverse]
ALTER TABLE "CHILD" DROP COLUMN Note;

[Access]
ALTER TABLE [CHILD] ADD [Note] varchar(30) NULL;

[Access reverse]
ALTER TABLE [CHILD] DROP COLUMN Note;

[SQLAnyWhere]
ALTER TABLE CHILD ADD Note varchar(30)  NULL;

[SQLAnyWhere reverse]
ALTER TABLE CHILD DROP COLUMN Note;

[SQLite]
ALTER TABLE CHILD ADD COLUMN Note VARCHAR(30)  NULL;

[SQLite reverse]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_CHILD (Id INTEGER PRIMARY KEY AUTOINCREMENT  NOT NULL,ParentId INTEGER  NULL,Qty SMALLINT default 1 NOT NULL,Tag VARCHAR(20)  NULL, CONSTRAINT FK_Child_Parent FOREIGN KEY (ParentId) REFERENCES PARENT (Id));
INSERT INTO qv_new_CHILD (Id, ParentId, Qty, Tag) SELECT Id, ParentId, Qty, Tag FROM CHILD;
DELETE FROM sqlite_sequence WHERE name = 'qv_new_CHILD';
INSERT INTO sqlite_sequence (name, seq) SELECT 'qv_new_CHILD', seq FROM sqlite_sequence WHERE name = 'CHILD' COLLATE NOCASE;
DROP TABLE CHILD;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_CHILD RENAME TO CHILD;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Child_Parent ON CHILD (ParentId,Qty);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

[PostgreSQL]
ALTER TABLE child ADD Note VARCHAR(30)  NULL;

[PostgreSQL reverse]
ALTER TABLE child DROP COLUMN Note;
