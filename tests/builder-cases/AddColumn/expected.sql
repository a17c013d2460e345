[MySQL]
ALTER TABLE CHILD ADD Extra VARCHAR(30) default 'x' NULL;

[MySQL reverse]
ALTER TABLE CHILD DROP COLUMN Extra;

[SQLServer]
ALTER TABLE [Child] ADD [Extra] varchar(30) default 'x' NULL;

[SQLServer reverse]
ALTER TABLE [Child] DROP CONSTRAINT [DF_Child_Extra];
ALTER TABLE [Child] DROP COLUMN Extra;

[Oracle]
ALTER TABLE "CHILD" ADD ("EXTRA" VARCHAR2(30) default 'x' NULL);

[Oracle reverse]
ALTER TABLE "CHILD" DROP COLUMN Extra;

[Access]
ALTER TABLE [CHILD] ADD [Extra] varchar(30) NULL default 'x';

[Access reverse]
ALTER TABLE [CHILD] DROP COLUMN Extra;

[SQLAnyWhere]
ALTER TABLE CHILD ADD Extra varchar(30) default 'x' NULL;

[SQLAnyWhere reverse]
ALTER TABLE CHILD DROP COLUMN Extra;

[SQLite]
ALTER TABLE CHILD ADD COLUMN Extra VARCHAR(30) default 'x' NULL;

[SQLite reverse]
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

[PostgreSQL]
ALTER TABLE child ADD Extra VARCHAR(30) default 'x' NULL;

[PostgreSQL reverse]
ALTER TABLE child DROP COLUMN Extra;
