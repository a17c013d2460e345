[MySQL]
ALTER TABLE CHILD CHANGE Tag Label VARCHAR(40)  NULL;

[MySQL reverse]
ALTER TABLE CHILD CHANGE Label Tag VARCHAR(20)  NULL;

[SQLServer]
EXEC sp_rename '[Child].[Tag]', 'Label', 'COLUMN';
ALTER TABLE [Child] ALTER COLUMN [Label] varchar(40)  NULL;

[SQLServer reverse]
EXEC sp_rename '[Child].[Label]', 'Tag', 'COLUMN';
ALTER TABLE [Child] ALTER COLUMN [Tag] varchar(20)  NULL;

[Oracle]
ALTER TABLE "CHILD" RENAME COLUMN "TAG" TO "LABEL";
ALTER TABLE "CHILD" MODIFY("LABEL" VARCHAR2(40)  );

[Oracle reverse]
ALTER TABLE "CHILD" RENAME COLUMN "LABEL" TO "TAG";
ALTER TABLE "CHILD" MODIFY("TAG" VARCHAR2(20)  );

[Access]
ALTER TABLE [CHILD] ADD [Label] varchar(40) NULL ;
ALTER TABLE [CHILD] DROP COLUMN Tag;

[Access reverse]
ALTER TABLE [CHILD] ADD [Tag] varchar(20) NULL ;
ALTER TABLE [CHILD] DROP COLUMN Label;

[SQLAnyWhere]
ALTER TABLE CHILD RENAME Tag TO Label;
ALTER TABLE CHILD MODIFY Label varchar(40)  NULL;

[SQLAnyWhere reverse]
ALTER TABLE CHILD RENAME Label TO Tag;
ALTER TABLE CHILD MODIFY Tag varchar(20)  NULL;

[SQLite]
PRAGMA foreign_keys = OFF;
CREATE TABLE qv_new_CHILD (Id INTEGER  NOT NULL,ParentId INTEGER  NULL,Qty SMALLINT default 1 NOT NULL,Label VARCHAR(40)  NULL, CONSTRAINT PK_Child PRIMARY KEY (Id), CONSTRAINT FK_Child_Parent FOREIGN KEY (ParentId) REFERENCES PARENT (Id));
INSERT INTO qv_new_CHILD (Id, ParentId, Qty, Label) SELECT Id, ParentId, Qty, Tag FROM CHILD;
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
INSERT INTO qv_new_CHILD (Id, ParentId, Qty, Tag) SELECT Id, ParentId, Qty, Label FROM CHILD;
DROP TABLE CHILD;
PRAGMA legacy_alter_table = ON;
ALTER TABLE qv_new_CHILD RENAME TO CHILD;
PRAGMA legacy_alter_table = OFF;
CREATE INDEX IX_Child_Parent ON CHILD (ParentId,Qty);
PRAGMA foreign_key_check(CHILD);
PRAGMA foreign_keys = ON;
