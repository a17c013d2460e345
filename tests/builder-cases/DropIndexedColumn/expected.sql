[MySQL]
ALTER TABLE CHILD DROP COLUMN Extra;

[MySQL reverse]
ALTER TABLE CHILD ADD Extra VARCHAR(30) default 'x' NULL;
CREATE  INDEX IX_Child_Extra ON CHILD (Extra);

[SQLServer]
DROP INDEX [Child].[IX_Child_Extra];
ALTER TABLE [Child] DROP CONSTRAINT [DF_Child_Extra];
ALTER TABLE [Child] DROP COLUMN Extra;

[SQLServer reverse]
ALTER TABLE [Child] ADD [Extra] varchar(30) default 'x' NULL;
CREATE NONCLUSTERED INDEX [IX_Child_Extra] ON [Child] (Extra)  ON [PRIMARY];

[Oracle]
DROP INDEX "IX_CHILD_EXTRA";
ALTER TABLE "CHILD" DROP COLUMN Extra;

[Oracle reverse]
ALTER TABLE "CHILD" ADD ("EXTRA" VARCHAR2(30) default 'x' NULL);
CREATE  INDEX "IX_CHILD_EXTRA" ON "CHILD" (Extra);

[Access]
DROP INDEX [IX_Child_Extra] ON [CHILD];
ALTER TABLE [CHILD] DROP COLUMN Extra;

[Access reverse]
ALTER TABLE [CHILD] ADD [Extra] varchar(30) NULL default 'x';
CREATE  INDEX [IX_Child_Extra] ON [CHILD] (Extra);

[SQLAnyWhere]
DROP INDEX CHILD.IX_Child_Extra;
ALTER TABLE CHILD DROP COLUMN Extra;

[SQLAnyWhere reverse]
ALTER TABLE CHILD ADD Extra varchar(30) default 'x' NULL;
CREATE NONCLUSTERED INDEX IX_Child_Extra ON CHILD (Extra);

[SQLite]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_CHILD (Id INTEGER  NOT NULL,ParentId INTEGER  NULL,Qty SMALLINT default 1 NOT NULL,Tag VARCHAR(20)  NULL, CONSTRAINT PK_Child PRIMARY KEY (Id), CONSTRAINT FK_Child_Parent FOREIGN KEY (ParentId) REFERENCES PARENT (Id));
INSERT INTO qv_new_CHILD (Id, ParentId, Qty, Tag) SELECT Id, ParentId, Qty, Tag FROM CHILD;
DROP TABLE CHILD;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_CHILD RENAME TO CHILD;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Child_Parent ON CHILD (ParentId,Qty);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

[SQLite reverse]
ALTER TABLE CHILD ADD COLUMN Extra VARCHAR(30) default 'x' NULL;
CREATE INDEX IX_Child_Extra ON CHILD (Extra);

[PostgreSQL]
DROP INDEX IX_Child_Extra;
ALTER TABLE child DROP COLUMN Extra;

[PostgreSQL reverse]
ALTER TABLE child ADD Extra VARCHAR(30) default 'x' NULL;
CREATE INDEX IX_Child_Extra ON child (Extra);
