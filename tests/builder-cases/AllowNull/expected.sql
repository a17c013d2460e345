[MySQL]
ALTER TABLE CHILD MODIFY Qty SMALLINT default 1 NULL;

[MySQL reverse]
ALTER TABLE CHILD MODIFY Qty SMALLINT default 1 NOT NULL;

[SQLServer]
ALTER TABLE [Child] ALTER COLUMN [Qty] smallint  NULL;

[SQLServer reverse]
ALTER TABLE [Child] ALTER COLUMN [Qty] smallint  NOT NULL;

[Oracle]
ALTER TABLE "CHILD" MODIFY("QTY" NUMBER(5, 0)  NULL);

[Oracle reverse]
ALTER TABLE "CHILD" MODIFY("QTY" NUMBER(5, 0)  NOT NULL);

[Access]
ALTER TABLE [CHILD] ALTER COLUMN [Qty] smallint NULL;

[Access reverse]
ALTER TABLE [CHILD] ALTER COLUMN [Qty] smallint NOT NULL;

[SQLAnyWhere]
ALTER TABLE CHILD MODIFY Qty smallint  NULL;

[SQLAnyWhere reverse]
ALTER TABLE CHILD MODIFY Qty smallint  NOT NULL;

[SQLite]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_CHILD (Id INTEGER  NOT NULL,ParentId INTEGER  NULL,Qty SMALLINT default 1 NULL,Tag VARCHAR(20)  NULL, CONSTRAINT PK_Child PRIMARY KEY (Id), CONSTRAINT FK_Child_Parent FOREIGN KEY (ParentId) REFERENCES PARENT (Id));
INSERT INTO qv_new_CHILD (Id, ParentId, Qty, Tag) SELECT Id, ParentId, Qty, Tag FROM CHILD;
DROP TABLE CHILD;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_CHILD RENAME TO CHILD;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Child_Parent ON CHILD (ParentId,Qty);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;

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
